#include "platform/graphics/RasterBufferPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

namespace corvane {
namespace {

struct Pool {
    std::mutex mutex;
    std::deque<std::pair<std::uint8_t*, std::size_t>> buffers; // oldest first
    std::size_t held = 0;
};

Pool& pool()
{
    static auto* instance = new Pool(); // lives to the end of the process: rasters may outlive statics
    return *instance;
}

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Large rasters are mapped in huge pages where the system offers them: touching a fresh
// canvas then costs a page fault per 2 MiB instead of one per 4 KiB.
std::uint8_t* freshBuffer(std::size_t bytes)
{
    if (bytes < 2 * kHugePage) return static_cast<std::uint8_t*>(::operator new(bytes));
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = std::aligned_alloc(kHugePage, rounded);
    if (!buffer) throw std::bad_alloc();
    ::madvise(buffer, rounded, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(buffer);
}

void releaseBuffer(std::uint8_t* buffer, std::size_t bytes)
{
    if (bytes < 2 * kHugePage) {
        ::operator delete(buffer);
        return;
    }
    std::free(buffer);
}

} // namespace

std::uint8_t* RasterBufferPool::allocate(std::size_t bytes)
{
    if (bytes >= smallestPooled) {
        auto& state = pool();
        std::lock_guard lock(state.mutex);
        for (auto it = state.buffers.rbegin(); it != state.buffers.rend(); ++it) {
            if (it->second != bytes) continue;
            std::uint8_t* buffer = it->first;
            state.held -= bytes;
            state.buffers.erase(std::next(it).base());
            return buffer;
        }
    }
    return freshBuffer(bytes);
}

void RasterBufferPool::deallocate(std::uint8_t* buffer, std::size_t bytes)
{
    if (!buffer) return;
    if (bytes >= smallestPooled && bytes <= capacity) {
        auto& state = pool();
        std::lock_guard lock(state.mutex);
        state.buffers.emplace_back(buffer, bytes);
        state.held += bytes;
        while (state.held > capacity) {
            auto [oldest, size] = state.buffers.front();
            state.buffers.pop_front();
            state.held -= size;
            releaseBuffer(oldest, size);
        }
        return;
    }
    releaseBuffer(buffer, bytes);
}

void RasterBufferPool::releaseHeld()
{
    auto& state = pool();
    std::lock_guard lock(state.mutex);
    for (const auto& [buffer, size] : state.buffers) releaseBuffer(buffer, size);
    state.buffers.clear();
    state.held = 0;
}

std::size_t RasterBufferPool::heldBytes()
{
    auto& state = pool();
    std::lock_guard lock(state.mutex);
    return state.held;
}

} // namespace corvane
