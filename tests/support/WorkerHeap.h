#pragma once

// What glibc's heaps keep of blocks that a worker thread allocated and freed, as a movie's
// decoding and drawing threads do with its frames.

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

namespace corvane::testing {

// The sanitizers' allocator stands in for glibc's, which has no thresholds to set.
#ifdef CORVANE_SANITIZE
inline constexpr bool glibcHeaps = false;
#else
inline constexpr bool glibcHeaps = true;
#endif

// The heap bytes that stay with the system's heaps after a worker thread allocated `count`
// blocks of `bytes` and freed them all. A mapped block of 24 MiB is freed first, as a large
// frame is, which would raise glibc's thresholds unless they are fixed.
inline std::size_t heapKeptAfterWorker(std::size_t bytes, int count)
{
    const auto touch = [](void* block) {
        static_cast<volatile char*>(block)[0] = 1;
        return block;
    };
    std::free(touch(std::malloc(std::size_t(24) << 20)));
    const std::size_t before = mallinfo2().arena;
    std::thread([&] {
        std::vector<void*> blocks;
        for (int index = 0; index < count; ++index) blocks.push_back(touch(std::malloc(bytes)));
        for (void* block : blocks) std::free(block);
    }).join();
    const std::size_t after = mallinfo2().arena;
    return after > before ? after - before : 0;
}

} // namespace corvane::testing
