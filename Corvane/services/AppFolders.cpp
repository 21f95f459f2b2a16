/*
 * Makes the documents and kernels folders inside the application folder, which is resolved first
 * on each call. The two differ in reporting: documents failures pass through reportOnce, kernels
 * failures do not.
 */
#include "Corvane/services/AppFolders.h"

#include "Corvane/services/AppConfig.h"

#include <mutex>
#include <set>

namespace corvane {
namespace {

constexpr std::string_view documentsFolderName = "Corvane Documents";
constexpr std::string_view kernelsFolderName = "Kernels";

// Logs a documents folder failure the first time it happens for that folder.
void reportOnce(const AppFolderFailure& failure, std::string_view function, int line)
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> reported;
    {
        std::lock_guard lock(mutex);
        // The folder alone is the key: a later failure there with another reason stays silent, and
        // failures without a folder share the empty path. The lock ends before the logging.
        if (!reported.insert(failure.folder).second) return;
    }
    logFolderFailure(failure, function, line);
}

} // namespace

std::expected<std::filesystem::path, AppFolderError> AppFolders::documentsDirectoryUrl()
{
    // The locate variant is used because it leaves failures unlogged;
    // applicationSupportDirectoryURL would log each one and defeat reportOnce.
    const auto application = AppConfig::locateApplicationSupportDirectory();
    if (!application) {
        reportOnce(application.error(), "applicationSupportDirectoryURL", __LINE__);
        return std::unexpected(application.error().error);
    }
    const auto documents = makeFolder(*application / documentsFolderName);
    if (!documents) {
        reportOnce(documents.error(), "documentsDirectoryUrl", __LINE__);
        return std::unexpected(documents.error().error);
    }
    return *documents;
}

std::optional<std::filesystem::path> AppFolders::kernelsDirectoryUrl()
{
    const auto application = AppConfig::applicationSupportDirectoryURL();
    // Already logged by applicationSupportDirectoryURL, so logging here would double the entry.
    if (!application) return std::nullopt;
    const auto kernels = makeFolder(*application / kernelsFolderName);
    if (!kernels) {
        logFolderFailure(kernels.error(), "kernelsDirectoryUrl", __LINE__);
        return std::nullopt;
    }
    return *kernels;
}

} // namespace corvane
