#include "filelist/FileListParallel.h"

#include "platform/PlatformProcess.h"

#include <algorithm>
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

void RunInPartsBySlices(std::size_t ACount, std::size_t AParts, std::size_t ASlice,
                        const std::function<void(std::size_t, std::size_t, std::size_t)>& AWork,
                        const std::function<void(std::size_t)>& AAfterSlice)
{
    const std::size_t slice = std::max<std::size_t>(ASlice, 1);
    for (std::size_t begin = 0; begin < ACount; begin += slice) {
        const std::size_t count = std::min(slice, ACount - begin);
        RunInParts(count, AParts, [&](std::size_t ABegin, std::size_t AEnd, std::size_t APart) {
            AWork(begin + ABegin, begin + AEnd, APart);
        });
        if (AAfterSlice)
            AAfterSlice(begin + count);
    }
}
