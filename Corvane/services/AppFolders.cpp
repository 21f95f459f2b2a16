#include "Corvane/services/AppFolders.h"

#include "Corvane/services/AppConfig.h"

#include <mutex>
#include <set>
#include <system_error>

namespace corvane {
namespace {

constexpr std::string_view documentsFolderName = "Corvane Documents";
constexpr std::string_view kernelsFolderName = "Kernels";

std::filesystem::path temporaryFolder()
{
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

// Logs a documents folder failure the first time it happens for that folder.
void reportOnce(const AppFolderFailure& failure, std::string_view function, int line)
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.insert(failure.folder).second) return;
    }
    logFolderFailure(failure, function, line);
}

} // namespace

std::expected<std::filesystem::path, AppFolderError> AppFolders::documentsDirectoryUrl()
{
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

std::filesystem::path AppFolders::kernelsDirectoryUrl()
{
    const auto application = AppConfig::applicationSupportDirectoryURL();
    if (!application) return temporaryFolder();
    const auto kernels = makeFolder(*application / kernelsFolderName);
    if (!kernels) {
        logFolderFailure(kernels.error(), "kernelsDirectoryUrl", __LINE__);
        return temporaryFolder();
    }
    return *kernels;
}

} // namespace corvane
