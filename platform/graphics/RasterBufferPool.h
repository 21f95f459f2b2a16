#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace corvane {

// Keeps recently freed large pixel buffers for the next raster of the same size. A render makes
// several full-size intermediate rasters in a row; memory fresh from the system costs far more
// to touch the first time than memory reused, so reusing it is most of a render's speed. The
// pool holds a bounded amount and gives the oldest back first.
class RasterBufferPool {
public:
    static constexpr std::size_t smallestPooled = 1 << 20;      // smaller buffers go to malloc
    static constexpr std::size_t capacity = std::size_t(384) << 20; // bytes kept at most

    static std::uint8_t* allocate(std::size_t bytes);
    static void deallocate(std::uint8_t* buffer, std::size_t bytes);
    // Bytes held right now, for tests.
    static std::size_t heldBytes();
    // Gives every held buffer back to the system: for a program whose rendering is done.
    static void releaseHeld();
};

// The allocator of raster pixels: std::allocator semantics over the pool.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return reinterpret_cast<T*>(RasterBufferPool::allocate(count * sizeof(T))); }
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        RasterBufferPool::deallocate(reinterpret_cast<std::uint8_t*>(pointer), count * sizeof(T));
    }
    // Elements made without a value are default-initialised (bytes keep what the buffer held):
    // a raster clears its pixels only when it must.
    template <class U>
    void construct(U* pointer) noexcept
    {
        ::new (static_cast<void*>(pointer)) U;
    }
    template <class U, class... Args>
    void construct(U* pointer, Args&&... args)
    {
        ::new (static_cast<void*>(pointer)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept { return true; }
};

} // namespace corvane
