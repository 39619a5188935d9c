// The buffer a file's bulk is read into.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <thread>

#include "platform/PlatformReadBuffer.h"

namespace {

std::uintptr_t PageOffset(const void* AData)
{
    return reinterpret_cast<std::uintptr_t>(AData) % 4096;
}

} // namespace

TEST(PlatformReadBuffer, ALeaseStartsAtAPageAndHoldsItsSize)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4097}, std::size_t{1} << 20,
                                   std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        TPlatformReadBuffer buffer(size);
        EXPECT_EQ(PageOffset(buffer.Data()), 0u);
        EXPECT_EQ(buffer.Size(), size == 0 ? 1 : size);
        std::memset(buffer.Data(), 0xA5, buffer.Size());
        EXPECT_EQ(buffer.View(1), "\xA5");
    }
}

TEST(PlatformReadBuffer, ABufferIsKeptForTheThreadsNextLease)
{
    // On a fresh thread, so that no buffer is kept yet.
    std::thread([] {
        const std::uint8_t* first = nullptr;
        {
            TPlatformReadBuffer buffer(1 << 20);
            first = buffer.Data();
        }
        TPlatformReadBuffer again(1 << 20);
        EXPECT_EQ(again.Data(), first);
        // One held, another is made beside it.
        TPlatformReadBuffer other(64 << 10);
        EXPECT_NE(other.Data(), again.Data());
        EXPECT_EQ(PageOffset(other.Data()), 0u);
        // A smaller lease takes a kept buffer too.
        const std::uint8_t* small = other.Data();
        other = TPlatformReadBuffer();
        TPlatformReadBuffer smaller(100);
        EXPECT_EQ(smaller.Data(), small);

        TPlatformReadBuffer moved(std::move(smaller));
        EXPECT_EQ(moved.Data(), small);
        EXPECT_EQ(smaller.Data(), nullptr);
        EXPECT_EQ(smaller.Size(), 0u);
    }).join();
}

TEST(PlatformReadBuffer, TheBenchmarksShiftMovesTheStartPastThePage)
{
    SetPlatformReadBufferShiftForBenchmark(16);
    TPlatformReadBuffer shifted(1 << 20);
    SetPlatformReadBufferShiftForBenchmark(0);
    TPlatformReadBuffer plain(1 << 20);
    EXPECT_EQ(PageOffset(shifted.Data()), 16u);
    EXPECT_EQ(PageOffset(plain.Data()), 0u);
    std::memset(shifted.Data(), 0, shifted.Size());
}

TEST(PlatformReadBuffer, ALeaseReleasedOnAnotherThreadIsFreedWhenThatThreadEnds)
{
    // 40 MiB: above the largest threshold past which malloc maps a block
    // on its own, so what is mapped tells whether the block was freed.
    constexpr std::size_t kSize = std::size_t{40} << 20;
    const std::size_t before = mallinfo2().hblkhd;
    std::thread([] {
        TPlatformReadBuffer lease(kSize);
        // Released by a thread that never took a lease of its own.
        std::thread([moved = std::move(lease)]() mutable { moved = TPlatformReadBuffer(); }).join();
    }).join();
    EXPECT_EQ(mallinfo2().hblkhd, before);
}
