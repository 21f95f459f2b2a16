/*
 * Turns a kernel loaded at run time into an image that is painted later, row by row, and keeps the
 * one registry that such kernels are published in.
 */
#include "CorvaneCore/imaging/LoadableFilter.h"

#include "platform/graphics/KernelImage.h"

#include <atomic>

namespace corvane {

namespace {

std::atomic<std::shared_ptr<const LoadableKernerls>>& registrySlot()
{
    // Built on first use, so it does not depend on the order in which other static objects are set
    // up; it holds null until a registry is stored.
    static std::atomic<std::shared_ptr<const LoadableKernerls>> slot;
    return slot;
}

} // namespace

std::optional<GraphicsImage> LoadableFilter::outputImage() const
{
    if (!kernel || !kernel->function) return std::nullopt;
    if (extend.isEmpty() || extend.isInfinite()) return std::nullopt;
    const CorvaneKernelArgs args{{static_cast<float>(extend.x), static_cast<float>(extend.y),
                                  static_cast<float>(extend.width), static_cast<float>(extend.height)},
                                 static_cast<float>(time)};
    // The image is painted later: it keeps the arguments and the library loaded.
    return rowKernelImage(extend, [args, loadable = *kernel](int x, int y, int count, float* rgba) {
        loadable.function(&args, x, y, count, rgba);
    });
}

std::shared_ptr<const LoadableKernerls> LoadableFilter::loadableKernels()
{
    return registrySlot().load();
}

void LoadableFilter::setLoadableKernels(std::shared_ptr<const LoadableKernerls> registry)
{
    // The pointer is swapped atomically; a reader that loaded the former registry keeps it alive
    // through its own shared pointer.
    registrySlot().store(std::move(registry));
}

} // namespace corvane
