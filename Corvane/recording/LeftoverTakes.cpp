#include "Corvane/recording/LeftoverTakes.h"

#include "commons/files/FileUtils.h"
#include "commons/files/TemporaryFolders.h"
#include "commons/logging/AppLogger.h"
#include "platform/media/MovieBoxes.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

bool holdsSomething(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return !error && size > 0;
}

bool isMovie(AssetType type)
{
    return type == AssetType::mainVideo || type == AssetType::audioComment || type == AssetType::videoComment;
}

// The files worth keeping: movies only when they play (a writer opened while the take waited
// leaves a header and no samples), the others when not empty.
TakeFiles recordedFiles(const fs::path& folder)
{
    TakeFiles files = readTakeManifest(folder);
    std::erase_if(files, [](const auto& entry) {
        const auto& [type, file] = entry;
        return isMovie(type) ? !holdsMovieSamples(file) : !holdsSomething(file);
    });
    // Input metadata without its movie says nothing.
    if (!files.contains(AssetType::mainVideo)) files.erase(AssetType::metadata);
    return files;
}

void removeFolder(const fs::path& folder)
{
    if (auto removed = wren::FileUtils::removeItemIfExists(folder); !removed)
        wren::AppLogger::error(removed.error(), "removeFolder(_:)", __LINE__);
}

} // namespace

std::vector<LeftoverTake> collectLeftoverTakes(const fs::path& base)
{
    std::vector<LeftoverTake> takes;
    for (const fs::path& folder : wren::endedTemporaryFolders(base)) {
        TakeFiles files = recordedFiles(folder);
        if (files.empty()) {
            removeFolder(folder);
            continue;
        }
        takes.push_back({folder, std::move(files)});
    }
    return takes;
}

bool removeTakeFolder(const fs::path& folder)
{
    const auto owner = wren::temporaryFolderOwner(folder);
    const bool ours = owner == wren::TemporaryFolderOwner::thisProcess || owner == wren::TemporaryFolderOwner::ended;
    if (!ours || readTakeManifest(folder).empty()) return false;
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) wren::AppLogger::error("the take in " + folder.string() + " cannot be removed: " + error.message());
    return !error;
}

fs::path keepTakeFolder(const fs::path& folder)
{
    // Past the prefix, a name that is no process's: no start takes it up or removes it.
    const fs::path kept = folder.parent_path() / ("Corvane recording " + folder.filename().string());
    std::error_code error;
    fs::rename(folder, kept, error);
    if (!error) return kept;
    wren::AppLogger::error("the take in " + folder.string() + " cannot be set aside: " + error.message());
    return folder;
}

} // namespace corvane
