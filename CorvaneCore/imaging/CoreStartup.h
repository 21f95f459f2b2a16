#pragma once

#include <filesystem>
#include <optional>

namespace corvane {

// The core's start-up, called once at launch on the main thread before anything renders. With
// the application's kernels folder it loads the kernels found there and publishes them as
// LoadableFilter::loadableKernels(); without one, no registry is published.
void initializeCore(const std::optional<std::filesystem::path>& kernelsDirectory);
void finalizeCore();

} // namespace corvane
