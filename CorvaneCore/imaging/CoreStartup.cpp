/*
 * Loads run-time kernels at launch and publishes them for LoadableFilter; without a folder only
 * the log line is written.
 */
#include "CorvaneCore/imaging/CoreStartup.h"

#include "CorvaneCore/imaging/LoadableFilter.h"
#include "CorvaneCore/imaging/LoadableKernerls.h"

#include "commons/logging/AppLogger.h"

namespace corvane {

void initializeCore(const std::optional<std::filesystem::path>& kernelsDirectory)
{
    wren::AppLogger::debug("Corvane Core Initialization...");
    if (!kernelsDirectory) return;
    auto registry = std::make_shared<LoadableKernerls>();
    registry->loadLibraries(*kernelsDirectory);
    // Published after loading, so that a filter finds the registry already filled.
    LoadableFilter::setLoadableKernels(std::move(registry));
}

void finalizeCore()
{
    wren::AppLogger::debug("Corvane Core Finalization...");
}

} // namespace corvane
