// A property a fuzz target checks: a broken one aborts, which libFuzzer
// reports as a crash with the input that broke it.
#pragma once

#include <cstdlib>

inline void Check(bool ACondition)
{
    if (!ACondition)
        std::abort();
}
