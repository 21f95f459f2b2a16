#include "platform/system/FreedMemoryReturn.h"

#include "tests/support/WorkerHeap.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Frame-sized blocks are mapped apart, and a worker's heap gives back the smaller ones it freed,
// even after a large block was freed.
TEST(FreedMemoryReturnTest, WhatAWorkerFreedGoesBackToTheSystem)
{
    if (!testing::glibcHeaps) GTEST_SKIP() << "glibc's allocator is not in use";
    returnFreedMemoryPromptly();
    const struct Case {
        std::size_t bytes;
        int count;
    } cases[] = {
        {std::size_t(8) << 20, 4},  // planes of an 8K frame: mapped apart
        {std::size_t(2) << 20, 16}, // below the mapping threshold: in the worker's heap
    };
    for (const Case& c : cases)
        EXPECT_LT(testing::heapKeptAfterWorker(c.bytes, c.count), freedMemoryTrimThreshold) << c.bytes;
}

} // namespace
} // namespace corvane
