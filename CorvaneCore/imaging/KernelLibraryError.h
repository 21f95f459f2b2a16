#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// A kernel library that the dynamic loader refused, with the loader's reason.
struct KernelLibraryError {
    std::filesystem::path library;
    std::string reason;
};

std::string errorDescription(const KernelLibraryError& error);
std::optional<std::string> errorFailureReason(const KernelLibraryError& error);

} // namespace corvane
