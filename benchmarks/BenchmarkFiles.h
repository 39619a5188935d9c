// For benchmarks that make their data files at the first use: runs the
// benchmarks chosen on the command line, then removes the files.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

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

// 100 folders of 1,000 empty files each in a new temporary folder, made at
// the first call and removed at exit.
inline const std::string& TreeOf100kEmptyFiles()
{
    struct TTree {
        std::string Root;
        TTree()
        {
            Root = (std::filesystem::temp_directory_path() / "dorvane-bench-XXXXXX").string();
            if (!::mkdtemp(Root.data()))
                std::abort();
            for (int d = 0; d < 100; ++d) {
                const std::string dir = Root + "/folder" + std::to_string(d);
                std::filesystem::create_directory(dir);
                for (int f = 0; f < 1000; ++f)
                    std::ofstream(dir + "/file" + std::to_string(f) + ".txt");
            }
        }
        ~TTree()
        {
            std::error_code error;
            std::filesystem::remove_all(Root, error);
        }
    };
    static const TTree tree;
    return tree.Root;
}

// A tool over a file, its output thrown away: its processor time and peak
// resident size as the kernel tells them at its end; Started false when
// it cannot be run. A spawned process starts its peak from this process's
// peak (they share the memory until the tool is loaded), so that is first
// set back to this process's present size, which ToolFloorBytes tells.
struct TToolRun {
    bool Started = false;
    double CpuSeconds = 0;
    std::int64_t PeakBytes = 0;
};

inline TToolRun RunToolMeasured(std::vector<std::string> AArgs)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& arg : AArgs)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    TToolRun run;
    if (rc != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return run;
    run.Started = true;
    run.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.PeakBytes = std::int64_t(usage.ru_maxrss) * 1024;
    return run;
}

// Runs a tool with its output thrown away; false when it cannot be started.
inline bool RunTool(std::vector<std::string> AArgs)
{
    return RunToolMeasured(std::move(AArgs)).Started;
}
