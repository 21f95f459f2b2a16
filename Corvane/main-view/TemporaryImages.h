#pragma once

// The picture files that go with copied and dragged content. Each file lies alone in a new
// sub-folder of the images folder, so two items made in the same second never share a file, and
// the sub-folders of earlier runs are removed at launch.

#include <QByteArray>
#include <QString>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

enum class TemporaryImageError {
    cannotCreateFolder = 0, // the item's own folder could not be made
    cannotWrite = 1,        // the file could not be written whole
};

std::string errorDescription(TemporaryImageError error);
std::optional<std::string> errorFailureReason(TemporaryImageError error);

// The application's images folder: "Images" in the application's folder of the user's cache
// ($XDG_CACHE_HOME, else ~/.cache); empty when the user has no cache folder.
std::filesystem::path standardTemporaryImagesFolder();

// Writes `data` as `fileName` into a new sub-folder of `folder` (made when missing, and then
// readable by the user alone), in one step; the file's path. A folder that is not absolute (an
// empty one among them) is refused.
std::expected<std::filesystem::path, TemporaryImageError>
writeTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data);

// Removes every sub-folder of `folder`, with the files in it; other entries stay. Called once at
// launch, before anything is copied.
void removeTemporaryImages(const std::filesystem::path& folder);

} // namespace corvane
