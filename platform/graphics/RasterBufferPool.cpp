#include "platform/graphics/RasterBufferPool.h"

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
    return static_cast<std::uint8_t*>(::operator new(bytes));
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
            ::operator delete(oldest);
        }
        return;
    }
    ::operator delete(buffer);
}

std::size_t RasterBufferPool::heldBytes()
{
    auto& state = pool();
    std::lock_guard lock(state.mutex);
    return state.held;
}

} // namespace corvane
