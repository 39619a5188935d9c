// For benchmarks that make their data files at the first use: runs the
// benchmarks chosen on the command line, then removes the files.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>
#include <vector>

// Removed here, not from atexit: the paths live in statics that may already
// be gone by then.
inline int RunBenchmarksThenRemove(int argc, char** argv, const std::vector<std::filesystem::path>& AMadeHere)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& path : AMadeHere) {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    return 0;
}
