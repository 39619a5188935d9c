// Facts about the running process. Thread-safe.
#pragma once

#include <string>

// Absolute path of the running executable (from /proc/self/exe); empty when
// the system cannot tell.
std::string PlatformExecutablePath();
