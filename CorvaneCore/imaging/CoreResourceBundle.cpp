/*
 * Locates the resource folder by trying candidates in order and caching the first match.
 * coreResourceBundle() chains the other functions: list the candidates, search them, abort if none
 * fits.
 */
#include "CorvaneCore/imaging/CoreResourceBundle.h"

#include "CorvaneCore/imaging/FatalError.h"

#include <system_error>

namespace corvane {

std::vector<std::filesystem::path> coreResourceBundleCandidates()
{
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    // This overload reports a failed read of the link through error instead of throwing; the
    // executable's folder is then left out and the installed one remains.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path()) candidates.push_back(executable.parent_path());
    candidates.emplace_back(CORVANE_INSTALL_DATA_DIR);
    return candidates;
}

std::optional<std::filesystem::path> findCoreResourceBundle(const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& folder : candidates) {
        const std::filesystem::path bundle = folder / kCoreResourceBundleName;
        std::error_code error;
        // A missing or unreadable folder counts as no match, and the search moves on.
        if (std::filesystem::is_directory(bundle, error)) return bundle;
    }
    return std::nullopt;
}

std::filesystem::path requireCoreResourceBundle(const std::vector<std::filesystem::path>& candidates)
{
    auto found = findCoreResourceBundle(candidates);
    if (!found) fatalError("unable to find bundle named CorvaneCore_CorvaneCore");
    return *found;
}

const std::filesystem::path& coreResourceBundle()
{
    // A function-local static: the lookup runs once even when first uses race.
    static const std::filesystem::path bundle = requireCoreResourceBundle(coreResourceBundleCandidates());
    return bundle;
}

} // namespace corvane
