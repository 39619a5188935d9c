/*
 * Splits an index range into parts that run on threads beside the calling thread, and joins every
 * thread before returning. RunBeside forks and joins. RunInParts gives each part one fixed
 * consecutive range. RunInChunks lets the parts take chunks in turn from a shared atomic counter.
 * Failures are kept one slot per part and rethrown in part order, not in the order they happened.
 */
#include "filelist/FileListParallel.h"

#include "platform/PlatformProcess.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

// PartsFor never returns more than this, however many CPUs are usable.
constexpr std::size_t kMaxParts = 8;

// ARun(part) for parts 1 to AParts - 1 on threads of their own beside
// ACaller() on the calling thread, then there the parts no thread could be
// made for (no resources, no memory); returns once every part has ended,
// however ACaller leaves.
void RunBeside(std::size_t AParts, const std::function<void(std::size_t)>& ARun,
               const std::function<void()>& ACaller)
{
    std::vector<std::thread> threads;
    threads.reserve(AParts);
    // The destructor joins every started thread even when ACaller or a fallback ARun throws, so no
    // joinable std::thread is ever destroyed, which would call std::terminate.
    const struct TJoin {
        std::vector<std::thread>& Threads;
        ~TJoin()
        {
            for (std::thread& thread : Threads)
                thread.join();
        }
    } joined{threads};
    std::size_t next = 1;
    for (; next < AParts; ++next) {
        try {
            // When a thread cannot be made the loop stops, and parts next to AParts - 1 run on the
            // calling thread after ACaller.
            threads.emplace_back(ARun, next);
        } catch (...) {
            break;
        }
    }
    ACaller();
    for (std::size_t part = next; part < AParts; ++part)
        ARun(part);
}

// The first failure in part order wins, not the earliest in time.
void RethrowFirst(const std::vector<std::exception_ptr>& AFailures)
{
    for (const auto& failure : AFailures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

std::size_t PartsFor(std::size_t ACount, std::size_t AMinPart)
{
    // For example, ACount 1000 with AMinPart 300 gives 3; an AMinPart of 0 counts as 1.
    const std::size_t byCount = ACount / std::max<std::size_t>(AMinPart, 1);
    return std::max<std::size_t>(1, std::min({PlatformUsableCPUs(), kMaxParts, byCount}));
}

void RunInParts(std::size_t ACount, std::size_t AParts,
                const std::function<void(std::size_t, std::size_t, std::size_t)>& AWork)
{
    // Clamped to 1 through max(ACount, 1), so ACount 0 still runs one part over an empty range.
    const std::size_t parts = std::max<std::size_t>(1, std::min(AParts, std::max<std::size_t>(ACount, 1)));
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t APart) {
        try {
            // For example, ACount 10 in 3 parts gives [0,3), [3,6) and [6,10).
            AWork(ACount * APart / parts, ACount * (APart + 1) / parts, APart);
        } catch (...) {
            // Each part writes only its own slot, so no lock is needed.
            failures[APart] = std::current_exception();
        }
    };
    RunBeside(parts, run, [&] { run(0); });
    RethrowFirst(failures);
}

void RunInChunks(std::size_t ACount, std::size_t AParts, std::size_t AChunk,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& AWork,
                 const std::function<void(std::size_t)>& ABetween)
{
    const std::size_t chunk = std::max<std::size_t>(AChunk, 1);
    // Rounds up: ACount 10 with chunk 4 gives 3 chunks.
    const std::size_t chunks = ACount / chunk + (ACount % chunk != 0);
    const std::size_t parts = std::max<std::size_t>(1, std::min(AParts, chunks));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::exception_ptr> failures(parts);
    // Works the next chunk; false when none is left or the parts stop.
    const auto takeOne = [&](std::size_t APart) {
        // Counting past chunks does no harm: every part that draws such a number just ends.
        const std::size_t taken = next.fetch_add(1, std::memory_order_relaxed);
        if (taken >= chunks || stop.load(std::memory_order_relaxed))
            return false;
        const std::size_t begin = taken * chunk;
        const std::size_t end = std::min(ACount, begin + chunk);
        AWork(begin, end, APart);
        done.fetch_add(end - begin, std::memory_order_relaxed);
        return true;
    };
    const auto run = [&](std::size_t APart) {
        try {
            while (takeOne(APart)) {
            }
        } catch (...) {
            failures[APart] = std::current_exception();
            // The other parts end at their next takeOne.
            stop.store(true, std::memory_order_relaxed);
        }
    };
    RunBeside(parts, run, [&] {
        try {
            while (takeOne(0))
                if (ABetween)
                    ABetween(done.load(std::memory_order_relaxed));
        } catch (...) {
            // An exception from AWork or ABetween on the calling thread leaves through RunBeside
            // once all threads are joined. RethrowFirst is then skipped, so this exception wins
            // over those of other parts.
            stop.store(true, std::memory_order_relaxed);
            throw;
        }
    });
    RethrowFirst(failures);
}
