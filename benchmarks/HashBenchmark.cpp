// Throughput on a 256 MiB buffer held in memory (hardware and portable block
// paths), GetFileHash on a large file, and GetFileHash over many small files
// on one thread. The large file's hashing reports its user and system time
// per pass apart (counters user_s and sys_s), with the read buffer at the
// start of a page and 16 bytes past it (the last argument), where the
// kernel's copy from the page cache is slower on some processors.
// scripts/bench_hashing.py times the peers on the same data: it passes the
// large file in DORVANE_BENCH_FILE and the folder of small files in
// DORVANE_BENCH_SMALL_DIR; without them the data is made here and removed
// before exit.
#include "hashing/KelFileHash.h"
#include "platform/PlatformReadBuffer.h"

#include "benchmarks/BenchmarkFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kSize = 256u << 20;
constexpr int kSmallFiles = 20000;
constexpr std::size_t kSmallSize = 1024;

std::vector<std::filesystem::path> gMadeHere;

const TBytes& Buffer()
{
    static const TBytes buffer = [] {
        TBytes b(kSize);
        std::uint32_t x = 1;
        for (auto& byte : b) {
            x = x * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(x >> 24);
        }
        return b;
    }();
    return buffer;
}

std::filesystem::path OwnPath(const char* APrefix)
{
    std::string name = APrefix;
    name += std::to_string(::getpid());
    const auto path = std::filesystem::temp_directory_path() / name;
    gMadeHere.push_back(path);
    return path;
}

const std::string& LargeFile()
{
    static const std::string path = [] {
        if (const char* given = std::getenv("DORVANE_BENCH_FILE"))
            return std::string(given);
        const std::string p = OwnPath("dorvane_bench_").string();
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(Buffer().data()), static_cast<std::streamsize>(kSize));
        return p;
    }();
    return path;
}

const std::vector<std::string>& SmallFiles()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        if (const char* given = std::getenv("DORVANE_BENCH_SMALL_DIR")) {
            for (const auto& entry : std::filesystem::directory_iterator(given))
                out.push_back(entry.path().string());
            return out;
        }
        const auto dir = OwnPath("dorvane_bench_small_");
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kSmallFiles; ++i) {
            std::string p = (dir / std::to_string(i)).string();
            std::ofstream(p, std::ios::binary)
                .write(reinterpret_cast<const char*>(Buffer().data() + kSmallSize * static_cast<std::size_t>(i)),
                       kSmallSize);
            out.push_back(std::move(p));
        }
        return out;
    }();
    return files;
}

// Arg 1 forces the portable block code.
void BM_Memory(benchmark::State& AState, std::int32_t AID)
{
    const TBytes& data = Buffer();
    SetHashPortableOnly(AState.range(0) != 0);
    auto hash = CreateHashAlgorithm(AID);
    for (auto _ : AState)
        benchmark::DoNotOptimize(hash->ComputeBytes(data));
    SetHashPortableOnly(false);
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations() * kSize));
}

double Seconds(const timeval& ATime)
{
    return static_cast<double>(ATime.tv_sec) + static_cast<double>(ATime.tv_usec) * 1e-6;
}

// Arg 0: 1 forces the portable block code; arg 1: the read buffer's
// distance from the start of a page.
void BM_File(benchmark::State& AState, std::int32_t AID)
{
    const std::string& path = LargeFile();
    SetHashPortableOnly(AState.range(0) != 0);
    SetPlatformReadBufferShiftForBenchmark(static_cast<std::size_t>(AState.range(1)));
    rusage before{};
    ::getrusage(RUSAGE_THREAD, &before);
    for (auto _ : AState)
        benchmark::DoNotOptimize(GetFileHash(path, AID, 16));
    rusage after{};
    ::getrusage(RUSAGE_THREAD, &after);
    SetPlatformReadBufferShiftForBenchmark(0);
    SetHashPortableOnly(false);
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) *
                             static_cast<std::int64_t>(std::filesystem::file_size(path)));
    AState.counters["user_s"] =
        benchmark::Counter(Seconds(after.ru_utime) - Seconds(before.ru_utime), benchmark::Counter::kAvgIterations);
    AState.counters["sys_s"] =
        benchmark::Counter(Seconds(after.ru_stime) - Seconds(before.ru_stime), benchmark::Counter::kAvgIterations);
}

void BM_SmallFiles(benchmark::State& AState, std::int32_t AID)
{
    const auto& files = SmallFiles();
    for (auto _ : AState)
        for (const std::string& file : files)
            benchmark::DoNotOptimize(GetFileHash(file, AID, 16));
    AState.SetItemsProcessed(static_cast<std::int64_t>(AState.iterations() * files.size()));
}

}  // namespace

#define DORVANE_BOTH(fn, name, id) \
    BENCHMARK_CAPTURE(fn, name, id)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)
#define DORVANE_ONE(fn, name, id) BENCHMARK_CAPTURE(fn, name, id)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0)
// The large file: portable or not, buffer at the page or 16 bytes past it.
#define DORVANE_FILE(name, id, portable)                                                               \
    BENCHMARK_CAPTURE(BM_File, name, id)                                                               \
        ->ArgsProduct({portable ? std::vector<std::int64_t>{0, 1} : std::vector<std::int64_t>{0}, {0, 16}}) \
        ->Unit(benchmark::kMillisecond)                                                                \
        ->MinTime(1.0)

DORVANE_ONE(BM_Memory, MD5, haMD5);
DORVANE_BOTH(BM_Memory, SHA1, haSHA1);
DORVANE_BOTH(BM_Memory, SHA256, haSHA2_256);
DORVANE_BOTH(BM_Memory, SHA512, haSHA2_512);
DORVANE_ONE(BM_Memory, SHA3_256, haSHA3_256);
DORVANE_ONE(BM_Memory, Whirlpool, haWhirlpool);
DORVANE_ONE(BM_Memory, GOST94, haGost);
DORVANE_ONE(BM_Memory, CRC32B, haCRC32_PKZIP);
DORVANE_ONE(BM_Memory, CRC32_BZIP2, haCRC32_BZIP2_Reversed);
DORVANE_FILE(MD5, haMD5, false);
DORVANE_FILE(SHA1, haSHA1, true);
DORVANE_FILE(SHA256, haSHA2_256, true);
DORVANE_FILE(SHA512, haSHA2_512, true);
DORVANE_FILE(SHA3_256, haSHA3_256, false);
DORVANE_FILE(Whirlpool, haWhirlpool, false);
DORVANE_FILE(CRC32, haCRC32_BZIP2_Reversed, false);
DORVANE_FILE(CRC32B, haCRC32_PKZIP, false);
DORVANE_FILE(GOST94, haGost, false);
BENCHMARK_CAPTURE(BM_SmallFiles, MD5, haMD5)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemove(argc, argv, gMadeHere);
}
