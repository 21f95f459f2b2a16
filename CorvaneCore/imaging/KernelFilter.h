#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <optional>

namespace corvane {

// A filter whose output is made by a kernel: the caller sets its fields, then reads the output
// once. Filters are short-lived values used by one thread at a time.
class KernelFilter {
public:
    virtual ~KernelFilter() = default;

    // The filtered image, or none when the filter lacks an input or its kernel cannot be applied.
    virtual std::optional<GraphicsImage> outputImage() const = 0;

protected:
    KernelFilter() = default;
    KernelFilter(const KernelFilter&) = default;
    KernelFilter& operator=(const KernelFilter&) = default;
};

// Makes sure the built-in kernels are available before a built-in filter first runs one: the
// core's resource bundle is looked up then, once, and its absence stops the program.
void loadBuiltInKernels();

} // namespace corvane
