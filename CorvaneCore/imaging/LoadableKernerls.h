#pragma once

#include "CorvaneCore/imaging/CorvaneKernel.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

// One kernel function of a library loaded at run time; the library stays loaded while any of
// its kernels is held.
struct LoadableKernel {
    CorvaneKernelFunction function = nullptr;
    std::shared_ptr<void> library;
};

// The kernels that users add without rebuilding the program: native libraries ("name.so") found
// at any depth below the application's kernels folder, each with the list of its kernel names
// ("name.exports") beside it. Built once at start-up, then only read.
class LoadableKernerls {
public:
    virtual ~LoadableKernerls() = default;

    // The kernels by name.
    std::map<std::string, LoadableKernel> kernels;

    // The registered names in ascending order of their bytes (upper case before lower case).
    virtual std::vector<std::string> kernelNames() const;
    // Replaces the kernels with those of the libraries below the folder. Every problem is
    // logged and the item passed over. Only files inside the folder are loaded: a link that
    // leads outside it is refused.
    virtual void loadLibraries(const std::filesystem::path& folder);
};

} // namespace corvane
