#include "platform/graphics/RasterBufferPool.h"
#include "platform/graphics/Raster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace corvane {
namespace {

TEST(RasterBufferPoolTest, LargeBuffersAreReusedAndTheHoldingIsBounded)
{
    const std::size_t large = RasterBufferPool::smallestPooled * 2;
    std::uint8_t* first = RasterBufferPool::allocate(large);
    RasterBufferPool::deallocate(first, large);
    EXPECT_EQ(RasterBufferPool::allocate(large), first); // the same memory comes back
    RasterBufferPool::deallocate(first, large);

    // Freeing more than the pool keeps gives the oldest back; the holding never passes the cap.
    const std::size_t big = RasterBufferPool::capacity / 3;
    std::vector<std::uint8_t*> buffers;
    for (int index = 0; index < 5; ++index) buffers.push_back(RasterBufferPool::allocate(big));
    for (auto* buffer : buffers) RasterBufferPool::deallocate(buffer, big);
    EXPECT_LE(RasterBufferPool::heldBytes(), RasterBufferPool::capacity);

    // A program done rendering gives everything back; buffers come fresh afterwards.
    EXPECT_GT(RasterBufferPool::heldBytes(), 0u);
    RasterBufferPool::releaseHeld();
    EXPECT_EQ(RasterBufferPool::heldBytes(), 0u);
    std::uint8_t* again = RasterBufferPool::allocate(large);
    again[large - 1] = 1; // usable to its last byte
    RasterBufferPool::deallocate(again, large);
}

// Once renders stop, what they freed does not stay resident: a buffer that no raster takes again
// goes back once it has been held for a while.
TEST(RasterBufferPoolTest, ABufferNoRasterTakesAgainIsGivenBack)
{
    RasterBufferPool::releaseHeld();
    const std::size_t large = RasterBufferPool::smallestPooled * 3;
    const auto start = std::chrono::steady_clock::now();
    RasterBufferPool::deallocate(RasterBufferPool::allocate(large), large);
    EXPECT_EQ(RasterBufferPool::heldBytes(), large);
    const auto deadline = start + std::chrono::seconds(30);
    while (RasterBufferPool::heldBytes() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(RasterBufferPool::heldBytes(), 0u);
}

TEST(RasterBufferPoolTest, ARasterOnReusedMemoryStartsTransparent)
{
    const PixelRect bounds{0, 0, 1024, 512};
    {
        Raster dirty(bounds);
        dirty.fill({255, 255, 255, 255});
    }
    const Raster fresh(bounds);
    for (int y = 0; y < bounds.height; y += 37)
        for (int x = 0; x < bounds.width; x += 41) ASSERT_EQ(fresh.pixel(x, y), Rgba8{}) << x << "," << y;
    EXPECT_EQ(fresh.pixel(1023, 511), Rgba8{});
}

} // namespace
} // namespace corvane
