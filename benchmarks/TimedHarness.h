// Shared by the timed harnesses (a JSON line each, no Google Benchmark):
// the clock, and the start that checks the one argument, a folder tree, and
// runs offscreen unless a display is chosen.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

using TClock = std::chrono::steady_clock;

inline double SecondsSince(TClock::time_point AStart)
{
    return std::chrono::duration<double>(TClock::now() - AStart).count();
}

// False (after the usage line) unless the tree is the one argument.
inline bool PrepareTimedHarness(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return false;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}
