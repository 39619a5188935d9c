// Every number that sizes, counts or places something in the small PDFs of
// these tests and of the fuzzer's seed corpus, replaced in turn by numbers
// at the ends of the ranges a reader may keep them in: each number after
// /Index, /W, /Size, /Prev, /N, /First, /Length, /Count, /Info, /Root and
// startxref (every number of an array value, and of a reference). Each
// variant is read from memory as the document reader reads a file: it gives
// whatever it gives, but never a crash or a sanitizer report, and its work
// stays bounded: no more inflated than the file's allowance, no more read
// than a few times its size (scripts/asan.sh runs this under ASan and
// UBSan).
//
// The variants of a file are read in a child process, so that one that
// kills the reader is reported by name and the others are still read;
// three files are swept at a time.
#include "readers/KelByteReader.h"
#include "readers/KelDocumentInfoPDF.h"
#include "readers/PdfObjectStore.h"
#include "readers/PdfSyntax.h"

#include "tests/MemoryTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/readers/PdfStoreOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Larger files are shapes of size and work with tests of their own.
constexpr std::uintmax_t kSweptFileLimit = 64 * 1024;

const char* const kEdgeValues[] = {
    "0",
    "-1",
    "1",
    "2147483647",
    "2147483648",
    "4294967296",
    "9223372036854775807",
    "-9223372036854775808",
    "-9223372036854775807",
    "8388607",
    "8388608",
    "340282366920938463463374607431768211456", // 2^128: no 64-bit number holds it
};

const char* const kEdgeKeys[] = {"/Index", "/W",     "/Size",  "/Prev", "/N",   "/First",
                                 "/Length", "/Count", "/Info", "/Root", "startxref"};

bool EdgeIsRegular(char AChar)
{
    return !IsPdfWhiteSpace(AChar) && !IsPdfDelimiter(AChar);
}

// The length of the integer at APos (a sign and digits, standing as a token
// of its own); 0 when there is none.
std::size_t EdgeIntegerAt(std::string_view AData, std::size_t APos)
{
    std::size_t end = APos;
    if (end < AData.size() && (AData[end] == '+' || AData[end] == '-'))
        ++end;
    const std::size_t digits = end;
    while (end < AData.size() && AData[end] >= '0' && AData[end] <= '9')
        ++end;
    if (end == digits || (end < AData.size() && EdgeIsRegular(AData[end])))
        return 0;
    return end - APos;
}

struct TEdgeNumber {
    std::size_t At = 0;
    std::size_t Length = 0;
    std::string Key;
};

// Numbers of one key in a file swept at most: the first and the last ones
// of it. A chain of hundreds of sections written alike is swept where its
// reading begins and where it ends.
constexpr std::size_t kNumbersOfAKey = 16;

// The numbers the keys give, where they stand in the raw bytes (a key's
// value in a deflated stream is out of sight, as it is to a text search).
std::vector<TEdgeNumber> EdgeNumbers(std::string_view AData)
{
    std::vector<TEdgeNumber> numbers;
    for (const std::string_view key : kEdgeKeys) {
        const std::size_t first = numbers.size();
        for (std::size_t at = AData.find(key); at != std::string_view::npos; at = AData.find(key, at + 1)) {
            std::size_t pos = at + key.size();
            // The whole key: /N is not /Name, startxref is no part of a word.
            if (pos < AData.size() && EdgeIsRegular(AData[pos]))
                continue;
            if (key[0] != '/' && at > 0 && EdgeIsRegular(AData[at - 1]))
                continue;
            while (pos < AData.size() && IsPdfWhiteSpace(AData[pos]))
                ++pos;
            const bool array = pos < AData.size() && AData[pos] == '[';
            if (array)
                ++pos;
            for (;;) {
                while (pos < AData.size() && IsPdfWhiteSpace(AData[pos]))
                    ++pos;
                const std::size_t length = EdgeIntegerAt(AData, pos);
                if (length == 0)
                    break;
                numbers.push_back({pos, length, std::string(key)});
                pos += length;
            }
        }
        if (numbers.size() - first > kNumbersOfAKey)
            numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(first + kNumbersOfAKey / 2),
                          numbers.end() - static_cast<std::ptrdiff_t>(kNumbersOfAKey / 2));
    }
    std::sort(numbers.begin(), numbers.end(),
              [](const TEdgeNumber& A, const TEdgeNumber& B) { return A.At < B.At; });
    return numbers;
}

struct TEdgeFile {
    std::string Name;
    std::string Data;
    std::vector<TEdgeNumber> Numbers;

    std::size_t Variants() const { return Numbers.size() * std::size(kEdgeValues); }
    // Variant AIndex: number AIndex / values replaced by value AIndex % values;
    // empty when that is the number as written.
    std::string Variant(std::size_t AIndex) const
    {
        const TEdgeNumber& number = Numbers[AIndex / std::size(kEdgeValues)];
        const std::string_view value = kEdgeValues[AIndex % std::size(kEdgeValues)];
        if (std::string_view(Data).substr(number.At, number.Length) == value)
            return {};
        std::string data = Data;
        data.replace(number.At, number.Length, value);
        return data;
    }
    std::string Describe(std::size_t AIndex) const
    {
        const TEdgeNumber& number = Numbers[AIndex / std::size(kEdgeValues)];
        return Name + ": the number of " + number.Key + " at byte " + std::to_string(number.At) + " (" +
               Data.substr(number.At, number.Length) + ") as " + kEdgeValues[AIndex % std::size(kEdgeValues)];
    }
};

// The small PDFs of the tests and of the seed corpus, each content once.
std::vector<TEdgeFile> EdgeFiles()
{
    // The fixtures first: a corpus file that copies one goes by the
    // fixture's name.
    std::vector<std::string> paths;
    for (const std::string& root :
         {std::string(DORVANE_TEST_DATA_DIR), std::string(DORVANE_TESTS_DIR) + "/fuzz/corpus/pdf"}) {
        if (!fs::is_directory(root))
            continue;
        const std::size_t first = paths.size();
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().extension() == ".pdf" &&
                entry.file_size() <= kSweptFileLimit)
                paths.push_back(entry.path().string());
        std::sort(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end());
    }
    std::vector<TEdgeFile> files;
    std::set<std::string> seen;
    const std::string tests = DORVANE_TESTS_DIR;
    for (const std::string& path : paths) {
        std::string data = ReadBytes(path);
        if (!seen.insert(data).second)
            continue;
        TEdgeFile file;
        file.Name = path.compare(0, tests.size(), tests) == 0 ? path.substr(tests.size() + 1) : path;
        file.Numbers = EdgeNumbers(data);
        file.Data = std::move(data);
        files.push_back(std::move(file));
    }
    return files;
}

// What a child tells about one variant.
struct TEdgeReport {
    enum TKind : std::int32_t { kStarted, kOverBound, kThrew, kDone } Kind = kStarted;
    std::int32_t Pad = 0;
    std::uint64_t Variant = 0;
    // For kOverBound: what the reads took (the document's read, and the
    // store's without what it inflated), what the store inflated, and the
    // file's size and allowance.
    std::uint64_t Work = 0;
    std::uint64_t StoreReads = 0;
    std::uint64_t Inflated = 0;
    std::uint64_t Size = 0;
    std::uint64_t Allowance = 0;
};

// The bytes a read may take from a file: each section, object and stream
// about once, and a small block for each of the few hundred lookups a read
// may make at most.
std::uint64_t EdgeReadBound(std::uint64_t ASize)
{
    return 4 * ASize + 64 * 1024;
}

// Reads variants AFrom on of AFile, reporting each to AOut before and (when
// it goes wrong) after it is read.
[[noreturn]] void ReadEdgeVariants(const TEdgeFile& AFile, std::size_t AFrom, int AOut)
{
    const auto report = [AOut](const TEdgeReport& AReport) {
        if (::write(AOut, &AReport, sizeof AReport) != static_cast<ssize_t>(sizeof AReport))
            ::_exit(3);
    };
#ifndef DORVANE_TEST_UNDER_ASAN
    // A read that takes gigabytes fails here instead of taking the machine.
    const std::int64_t size = memory_test::StatusKB("VmSize");
    if (size > 0) {
        const auto limit = static_cast<rlim_t>(size * 1024 + (std::int64_t(2) << 30));
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_AS, &cap);
    }
#endif
    for (std::size_t v = AFrom; v < AFile.Variants(); ++v) {
        const std::string data = AFile.Variant(v);
        if (data.empty())
            continue;
        TEdgeReport started;
        started.Variant = v;
        report(started);
        // A hang, not a slow machine.
        ::alarm(60);
        try {
            TByteReader reader(data);
            TDocumentInfoPDF pdf;
            pdf.ReadFromStream(reader);
            // The store alone, asked for what the trailer names and what
            // /Info and the catalog name in turn.
            TPdfStoreOf read(data);
            for (const TPdfReference& named : {read.Store.Info(), read.Store.Root()}) {
                const std::string text = read.Store.Resolve(named).value_or(std::string());
                ForEachPdfEntry(text, [&read](std::string_view, std::string_view AValue) {
                    TPdfReference reference;
                    if (PdfReference(AValue, reference))
                        read.Store.Resolve(reference);
                    return true;
                });
            }
            const std::uint64_t allowance = read.Store.InflateAllowance();
            const std::uint64_t inflated = read.Store.Inflated();
            const std::uint64_t storeReads = read.Store.Work() - std::min(read.Store.Work(), inflated);
            if (inflated > allowance || storeReads > EdgeReadBound(data.size()) ||
                pdf.Work() > allowance + EdgeReadBound(data.size())) {
                TEdgeReport over;
                over.Kind = TEdgeReport::kOverBound;
                over.Variant = v;
                over.Work = pdf.Work();
                over.StoreReads = storeReads;
                over.Inflated = inflated;
                over.Size = data.size();
                over.Allowance = allowance;
                report(over);
            }
        } catch (...) {
            TEdgeReport threw;
            threw.Kind = TEdgeReport::kThrew;
            threw.Variant = v;
            report(threw);
        }
        ::alarm(0);
    }
    TEdgeReport done;
    done.Kind = TEdgeReport::kDone;
    report(done);
    ::_exit(0);
}

// Why a child ended early, from its wait status.
std::string EdgeChildEnd(int AStatus)
{
    if (WIFSIGNALED(AStatus)) {
        const int signal = WTERMSIG(AStatus);
        return signal == SIGALRM ? "went on for a minute" : std::string("was killed by ") + strsignal(signal);
    }
    if (WIFEXITED(AStatus))
        return "ended with status " + std::to_string(WEXITSTATUS(AStatus)) + " (a sanitizer report above)";
    return "ended";
}

// What the sweep of one file found: the variants read, and a text for each
// that went wrong.
struct TEdgeOutcome {
    std::size_t Variants = 0;
    std::vector<std::string> Failures;
};

// Children are forked one at a time, each right after its pipe is made,
// so no child holds the writing end of another child's pipe open.
std::mutex GEdgeForkMutex;

TEdgeOutcome SweepEdgeFile(const TEdgeFile& AFile)
{
    TEdgeOutcome outcome;
    std::size_t from = 0;
    while (from < AFile.Variants()) {
        int fds[2] = {-1, -1};
        pid_t child = -1;
        {
            const std::lock_guard<std::mutex> lock(GEdgeForkMutex);
            if (::pipe(fds) != 0) {
                outcome.Failures.push_back(AFile.Name + ": no pipe");
                return outcome;
            }
            std::fflush(nullptr);
            child = ::fork();
            if (child == 0) {
                ::close(fds[0]);
                ReadEdgeVariants(AFile, from, fds[1]);
            }
            ::close(fds[1]);
        }
        if (child < 0) {
            ::close(fds[0]);
            outcome.Failures.push_back(AFile.Name + ": no child");
            return outcome;
        }
        TEdgeReport report;
        bool done = false;
        bool any = false;
        std::size_t started = from;
        for (;;) {
            const ssize_t got = ::read(fds[0], &report, sizeof report);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != static_cast<ssize_t>(sizeof report))
                break;
            const auto v = static_cast<std::size_t>(report.Variant);
            if (report.Kind == TEdgeReport::kStarted) {
                started = v;
                any = true;
                ++outcome.Variants;
            } else if (report.Kind == TEdgeReport::kOverBound) {
                outcome.Failures.push_back(AFile.Describe(v) + ": the read's work " + std::to_string(report.Work) +
                                           ", the store read " + std::to_string(report.StoreReads) + " bytes (bound " +
                                           std::to_string(EdgeReadBound(report.Size)) + ") and inflated " +
                                           std::to_string(report.Inflated) + " (allowance " +
                                           std::to_string(report.Allowance) + ")");
            } else if (report.Kind == TEdgeReport::kThrew) {
                outcome.Failures.push_back(AFile.Describe(v) + ": the read threw");
            } else {
                done = true;
            }
        }
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (done)
            break;
        if (!any) {
            outcome.Failures.push_back(AFile.Name + ": the child " + EdgeChildEnd(status) + " before any variant");
            break;
        }
        outcome.Failures.push_back(AFile.Describe(started) + ": the read " + EdgeChildEnd(status));
        from = started + 1;
    }
    return outcome;
}

TEST(PdfEdgeValues, EveryVariantIsReadWithinBoundsWithoutACrash)
{
    const std::vector<TEdgeFile> files = EdgeFiles();
    ASSERT_GT(files.size(), 50u);
    // Three files at a time, each in children of its own.
    std::vector<TEdgeOutcome> outcomes(files.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> sweepers;
    for (int k = 0; k < 3; ++k)
        sweepers.emplace_back([&] {
            for (std::size_t f = next++; f < files.size(); f = next++)
                outcomes[f] = SweepEdgeFile(files[f]);
        });
    for (std::thread& sweeper : sweepers)
        sweeper.join();
    std::size_t variants = 0;
    for (const TEdgeOutcome& outcome : outcomes) {
        variants += outcome.Variants;
        for (const std::string& failure : outcome.Failures)
            ADD_FAILURE() << failure;
    }
    // For the record: how much the sweep covers.
    std::printf("[ sweep    ] %zu files, %zu variants\n", files.size(), variants);
}

} // namespace
