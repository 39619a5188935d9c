// Throughput on a 256 MiB buffer held in memory (hardware and portable block
// paths), GetFileHash on a large file, and GetFileHash over many small files
// on one thread. scripts/bench_hashing.py times the peers on the same data:
// it passes the large file in DORVANE_BENCH_FILE and the folder of small files
// in DORVANE_BENCH_SMALL_DIR; without them the data is made here and removed
// before exit.
#include "hashing/KelFileHash.h"

#include "benchmarks/BenchmarkFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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

void BM_File(benchmark::State& AState, std::int32_t AID)
{
    const std::string& path = LargeFile();
    SetHashPortableOnly(AState.range(0) != 0);
    for (auto _ : AState)
        benchmark::DoNotOptimize(GetFileHash(path, AID, 16));
    SetHashPortableOnly(false);
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) *
                             static_cast<std::int64_t>(std::filesystem::file_size(path)));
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

DORVANE_ONE(BM_Memory, MD5, haMD5);
DORVANE_BOTH(BM_Memory, SHA1, haSHA1);
DORVANE_BOTH(BM_Memory, SHA256, haSHA2_256);
DORVANE_BOTH(BM_Memory, SHA512, haSHA2_512);
DORVANE_ONE(BM_Memory, SHA3_256, haSHA3_256);
DORVANE_ONE(BM_Memory, Whirlpool, haWhirlpool);
DORVANE_ONE(BM_Memory, GOST94, haGost);
DORVANE_ONE(BM_Memory, CRC32B, haCRC32_PKZIP);
DORVANE_ONE(BM_Memory, CRC32_BZIP2, haCRC32_BZIP2_Reversed);
DORVANE_ONE(BM_File, MD5, haMD5);
DORVANE_BOTH(BM_File, SHA1, haSHA1);
DORVANE_BOTH(BM_File, SHA256, haSHA2_256);
DORVANE_BOTH(BM_File, SHA512, haSHA2_512);
DORVANE_ONE(BM_File, SHA3_256, haSHA3_256);
DORVANE_ONE(BM_File, Whirlpool, haWhirlpool);
DORVANE_ONE(BM_File, CRC32B, haCRC32_PKZIP);
DORVANE_ONE(BM_File, GOST94, haGost);
BENCHMARK_CAPTURE(BM_SmallFiles, MD5, haMD5)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemove(argc, argv, gMadeHere);
}
