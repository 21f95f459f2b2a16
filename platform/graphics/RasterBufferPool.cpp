#include "platform/graphics/RasterBufferPool.h"

#include "platform/system/SerialQueue.h"

#include <malloc.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// A buffer that no raster takes again within this time goes back to the system: renders that
// follow one another reuse their buffers, and once they stop, the memory of the busiest moment
// is not kept resident for good.
constexpr std::chrono::milliseconds keptFor{2000};

struct HeldBuffer {
    std::uint8_t* buffer;
    std::size_t bytes;
    Clock::time_point freed;
};

struct Pool {
    std::mutex mutex;
    std::deque<HeldBuffer> buffers; // oldest first
    std::size_t held = 0;
    bool releaseScheduled = false;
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

// Where buffers unused for too long are given back; never destroyed, as the pool is not.
SerialQueue& releaseQueue()
{
    static auto* queue = new SerialQueue("raster buffer pool");
    return *queue;
}

void scheduleRelease(Pool& state, Clock::duration after);

// Gives back what has been held past its time, and looks again when the next buffer is due.
// Once the pool is empty, rendering has stopped for a while: what the allocator's arenas kept of
// the busiest moment (renders run on many threads, each with an arena) goes back as well.
void releaseStale()
{
    auto& state = pool();
    std::vector<HeldBuffer> stale;
    bool emptied = false;
    {
        std::lock_guard lock(state.mutex);
        state.releaseScheduled = false;
        const auto due = Clock::now() - keptFor;
        while (!state.buffers.empty() && state.buffers.front().freed <= due) {
            stale.push_back(state.buffers.front());
            state.held -= state.buffers.front().bytes;
            state.buffers.pop_front();
        }
        if (!state.buffers.empty()) scheduleRelease(state, state.buffers.front().freed - due);
        emptied = state.buffers.empty() && !stale.empty();
    }
    for (const HeldBuffer& held : stale) releaseBuffer(held.buffer, held.bytes);
    if (emptied) ::malloc_trim(0);
}

// With the pool locked.
void scheduleRelease(Pool& state, Clock::duration after)
{
    if (state.releaseScheduled) return;
    state.releaseScheduled = true;
    releaseQueue().asyncAfter(after, releaseStale);
}

} // namespace

std::uint8_t* RasterBufferPool::allocate(std::size_t bytes)
{
    if (bytes >= smallestPooled) {
        auto& state = pool();
        std::lock_guard lock(state.mutex);
        for (auto it = state.buffers.rbegin(); it != state.buffers.rend(); ++it) {
            if (it->bytes != bytes) continue;
            std::uint8_t* buffer = it->buffer;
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
        state.buffers.push_back({buffer, bytes, Clock::now()});
        state.held += bytes;
        while (state.held > capacity) {
            const HeldBuffer oldest = state.buffers.front();
            state.buffers.pop_front();
            state.held -= oldest.bytes;
            releaseBuffer(oldest.buffer, oldest.bytes);
        }
        scheduleRelease(state, keptFor);
        return;
    }
    releaseBuffer(buffer, bytes);
}

void RasterBufferPool::releaseHeld()
{
    auto& state = pool();
    std::lock_guard lock(state.mutex);
    for (const HeldBuffer& held : state.buffers) releaseBuffer(held.buffer, held.bytes);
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
