/*
 * Turns a kernel library error into text for display, with the reason kept apart from the
 * description.
 */
#include "CorvaneCore/imaging/KernelLibraryError.h"

namespace corvane {

std::string errorDescription(const KernelLibraryError& error)
{
    // Names the file without its directories.
    return "The kernel library '" + error.library.filename().string() + "' could not be loaded.";
}

std::optional<std::string> errorFailureReason(const KernelLibraryError& error)
{
    if (error.reason.empty()) return std::nullopt;
    return error.reason;
}

} // namespace corvane
