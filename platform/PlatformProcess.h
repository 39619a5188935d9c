// Facts about the running process. Thread-safe.
#pragma once

#include <cstddef>
#include <string>

// Absolute path of the running executable (from /proc/self/exe); empty when
// the system cannot tell.
std::string PlatformExecutablePath();

// The CPUs this process may run on (taskset and cgroup cpusets narrow it); at
// least 1.
std::size_t PlatformUsableCPUs();
