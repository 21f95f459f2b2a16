#include "platform/graphics/RasterBufferPool.h"
#include "platform/graphics/Raster.h"

#include <gtest/gtest.h>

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
}

TEST(RasterBufferPoolTest, ARasterOnReusedMemoryStartsTransparent)
{
    const PixelRect bounds{0, 0, 1024, 512};
    {
        Raster dirty(bounds);
        dirty.fill({255, 255, 255, 255});
    }
    const Raster fresh(bounds);
    EXPECT_EQ(fresh.pixel(0, 0), Rgba8{});
    EXPECT_EQ(fresh.pixel(1023, 511), Rgba8{});
}

} // namespace
} // namespace corvane
