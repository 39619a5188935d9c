#include "filelist/FileListParallel.h"

#include "platform/PlatformProcess.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMaxParts = 8;

} // namespace

std::size_t PartsFor(std::size_t ACount, std::size_t AMinPart)
{
    const std::size_t byCount = ACount / std::max<std::size_t>(AMinPart, 1);
    return std::max<std::size_t>(1, std::min({PlatformUsableCPUs(), kMaxParts, byCount}));
}

void RunInParts(std::size_t ACount, std::size_t AParts,
                const std::function<void(std::size_t, std::size_t, std::size_t)>& AWork)
{
    const std::size_t parts = std::max<std::size_t>(1, std::min(AParts, std::max<std::size_t>(ACount, 1)));
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t APart) {
        try {
            AWork(ACount * APart / parts, ACount * (APart + 1) / parts, APart);
        } catch (...) {
            failures[APart] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts);
    std::size_t next = 1;
    for (; next < parts; ++next) {
        try {
            threads.emplace_back(run, next);
        } catch (...) {
            // No thread (no resources, no memory): the parts left run here.
            break;
        }
    }
    run(0);
    // Parts no thread could be made for.
    for (std::size_t part = next; part < parts; ++part)
        run(part);
    for (auto& thread : threads)
        thread.join();
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void RunInChunks(std::size_t ACount, std::size_t AParts, std::size_t AChunk,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& AWork,
                 const std::function<void(std::size_t)>& ABetween)
{
    const std::size_t chunk = std::max<std::size_t>(AChunk, 1);
    const std::size_t chunks = ACount / chunk + (ACount % chunk != 0);
    const std::size_t parts = std::max<std::size_t>(1, std::min(AParts, chunks));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::exception_ptr> failures(parts);
    // Works the next chunk; false when none is left or the parts stop.
    const auto takeOne = [&](std::size_t APart) {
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
            stop.store(true, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    {
        // The parts end before the calling thread goes on, however it leaves.
        const struct TJoin {
            std::vector<std::thread>& Threads;
            ~TJoin()
            {
                for (std::thread& thread : Threads)
                    thread.join();
            }
        } joined{threads};
        for (std::size_t part = 1; part < parts; ++part) {
            try {
                threads.emplace_back(run, part);
            } catch (...) {
                // No thread (no resources, no memory): the others take its chunks.
                break;
            }
        }
        try {
            while (takeOne(0))
                if (ABetween)
                    ABetween(done.load(std::memory_order_relaxed));
        } catch (...) {
            stop.store(true, std::memory_order_relaxed);
            throw;
        }
    }
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
