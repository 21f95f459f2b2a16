#include "platform/graphics/RasterBufferPool.h"
#include "platform/graphics/Raster.h"

#include "tests/support/WorkerHeap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// The process's resident memory, from the kernel's count.
double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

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

// A render's threads free most of what they allocate in their own heaps, where it stays resident
// while anything above it is held: once the pool has given its last buffer back, rendering has
// stopped, and those heaps give theirs back too.
TEST(RasterBufferPoolTest, WhatRenderThreadsFreedGoesBackOnceThePoolIsEmpty)
{
    if (!testing::glibcHeaps) GTEST_SKIP() << "glibc's allocator is not in use";
    RasterBufferPool::releaseHeld();
    constexpr std::size_t freed = std::size_t(64) << 20;
    void* kept = nullptr; // above the freed blocks, so that no heap can shrink its top
    std::thread([&] {
        std::vector<void*> blocks;
        for (std::size_t made = 0; made < freed; made += 64 << 10) {
            blocks.push_back(std::malloc(64 << 10));
            std::memset(blocks.back(), 1, 64 << 10);
        }
        kept = std::malloc(64 << 10);
        for (void* block : blocks) std::free(block);
    }).join();
    const double before = residentMegabytes();

    const std::size_t large = RasterBufferPool::smallestPooled * 3;
    RasterBufferPool::deallocate(RasterBufferPool::allocate(large), large);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (RasterBufferPool::heldBytes() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the trim follows the release
    EXPECT_LT(residentMegabytes(), before - 32) << "of " << before << " MB resident";
    std::free(kept);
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
