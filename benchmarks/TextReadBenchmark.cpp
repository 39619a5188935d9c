// The text statistics and the text-only test on large files: files behind a
// signature (UTF-7, GB18030), a UTF-16 file with a byte-order mark for the
// binary test, and a sparse file of zeros whose answer (binary) is known from
// its first bytes. The files are made in the temporary folder at the first
// use and removed before exit.
#include "foundation/KelTextFiles.h"
#include "readers/KelTextInfo.h"

#include "benchmarks/BenchmarkFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kTextSize = 128u << 20;

std::vector<std::filesystem::path> gMadeHere;

std::string OwnPath(const char* AName)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("dorvane_bench_text_" + std::to_string(::getpid()) + "_" + AName);
    gMadeHere.push_back(path);
    return path.string();
}

// Mixed Latin, Cyrillic and CJK lines, about ASize bytes of UTF-8.
std::string SampleText(std::size_t ASize)
{
    const std::string line = "Plain words, caf\xC3\xA9 na\xC3\xAFve; \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                             "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 and more.\r\n";
    std::string text;
    text.reserve(ASize + line.size());
    while (text.size() < ASize)
        text += line;
    return text;
}

std::string MakeFile(const char* AName, const std::string& ABytes)
{
    const std::string path = OwnPath(AName);
    std::ofstream(path, std::ios::binary).write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
    return path;
}

const std::string& UTF7File()
{
    static const std::string path = MakeFile("utf7.txt", EncodeTextInCodePage(SampleText(kTextSize / 3), 65000, true));
    return path;
}

const std::string& GB18030File()
{
    // Behind the signature the bytes are taken as they are.
    static const std::string path = MakeFile("gb18030.txt", "\x84\x31\x95\x33" + SampleText(kTextSize));
    return path;
}

const std::string& UTF16File()
{
    static const std::string path = MakeFile("utf16.txt", EncodeTextInCodePage(SampleText(kTextSize / 2), 1200, true));
    return path;
}

std::string SparseFile(const char* AName, const std::string& ASignature)
{
    const std::string path = MakeFile(AName, ASignature);
    std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
    return path;
}

const std::string& SparseZeros()
{
    static const std::string path = SparseFile("zeros.bin", "x");
    return path;
}

// The zeros behind the UTF-7 signature decode to nothing: read to the end.
const std::string& SparseUTF7()
{
    static const std::string path = SparseFile("zeros-utf7.txt", "+/v8-");
    return path;
}

void SetBytes(benchmark::State& AState, const std::string& APath)
{
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) *
                             static_cast<std::int64_t>(std::filesystem::file_size(APath)));
}

void BM_TextInfo(benchmark::State& AState, const std::string& (*AFile)())
{
    const std::string& path = AFile();
    for (auto _ : AState) {
        TTextInfo info;
        benchmark::DoNotOptimize(info.Read(path));
        benchmark::DoNotOptimize(info.Words());
    }
    SetBytes(AState, path);
}

void BM_IsBinaryFile(benchmark::State& AState, const std::string& (*AFile)())
{
    const std::string& path = AFile();
    for (auto _ : AState)
        benchmark::DoNotOptimize(IsBinaryFile(path));
    SetBytes(AState, path);
}

} // namespace

BENCHMARK_CAPTURE(BM_TextInfo, utf7_signature, &UTF7File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TextInfo, gb18030_signature, &GB18030File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TextInfo, utf7_sparse_1gib, &SparseUTF7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_TextInfo, sparse_zeros_1gib, &SparseZeros)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IsBinaryFile, utf16_marked, &UTF16File)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemove(argc, argv, gMadeHere);
}
