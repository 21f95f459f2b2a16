#pragma once

#include "CorvaneCore/imaging/KernelFilter.h"
#include "CorvaneCore/imaging/LoadableKernerls.h"

#include <memory>

namespace corvane {

// Renders a kernel of the run-time registry over the rectangle `extend` for the time in seconds.
class LoadableFilter final : public KernelFilter {
public:
    explicit LoadableFilter(LoadableKernel loadable) : kernel(std::move(loadable)) {}

    std::optional<LoadableKernel> kernel;
    ImageRect extend{0, 0, 200, 200};
    double time = 0;

    std::optional<GraphicsImage> outputImage() const override;

    // The registry published at start-up; none until then, and none in the command-line tool.
    static std::shared_ptr<const LoadableKernerls> loadableKernels();
    static void setLoadableKernels(std::shared_ptr<const LoadableKernerls> registry);
};

} // namespace corvane
