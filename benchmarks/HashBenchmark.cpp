// Throughput on a 256 MiB buffer held in memory, and of GetFileHash on a file
// of the same size (from the page cache after the first run).
#include "hashing/KelFileHash.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr std::size_t kSize = 256u << 20;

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

void BM_Memory(benchmark::State& AState, std::int32_t AID)
{
    const TBytes& data = Buffer();
    auto hash = CreateHashAlgorithm(AID);
    for (auto _ : AState)
        benchmark::DoNotOptimize(hash->ComputeBytes(data));
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations() * kSize));
}

std::string TestFile()
{
    static const std::string path = [] {
        std::string name = "dorvane_bench_";
        name += std::to_string(::getpid());
        const std::string p = (std::filesystem::temp_directory_path() / name).string();
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(Buffer().data()), static_cast<std::streamsize>(kSize));
        std::atexit([] { std::remove(TestFile().c_str()); });
        return p;
    }();
    return path;
}

void BM_File(benchmark::State& AState, std::int32_t AID)
{
    const std::string path = TestFile();
    for (auto _ : AState)
        benchmark::DoNotOptimize(GetFileHash(path, AID, 16));
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations() * kSize));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memory, MD5, haMD5)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Memory, SHA1, haSHA1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Memory, SHA256, haSHA2_256)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Memory, SHA512, haSHA2_512)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Memory, SHA3_256, haSHA3_256)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Memory, CRC32B, haCRC32_PKZIP)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Memory, CRC32_BZIP2, haCRC32_BZIP2_Reversed)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_File, CRC32B, haCRC32_PKZIP)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_File, MD5, haMD5)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
