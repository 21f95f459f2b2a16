#pragma once

// The picture files that go with copied and dragged content. They lie in the images folder, a
// folder of the user's own that no one else can enter, take first or redirect with a link. In it
// each running instance keeps a sub-folder named by its process id, and each file lies alone in a
// new sub-folder of that, so two items made in the same second never share a file. At launch the
// sub-folders that no running instance uses any more are removed; those of another running
// instance stay, since its copies may still be offered on the clipboard.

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
    notPrivateFolder = 2,   // a link, or a folder of another user, stands where a folder of ours goes
};

std::string errorDescription(TemporaryImageError error);
std::optional<std::string> errorFailureReason(TemporaryImageError error);

// The application's images folder: "com.wrenfold.Corvane/Images" in the user's runtime folder
// ($XDG_RUNTIME_DIR) when it is set, else in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache); empty when the user has neither.
std::filesystem::path standardTemporaryImagesFolder();

// Writes `data` as a new file `fileName` into a new sub-folder of this process's folder in
// `folder`; the file's path. `folder` and its parent (the application's folder there) are the
// program's own: each of them, and every sub-folder below, is made when missing and must be a real
// folder of the user's, which is then made readable by the user alone (0700); a link or a folder
// of another user is refused. The folder above them must exist or be makeable. A folder that is
// not absolute (an empty one among them) is refused.
std::expected<std::filesystem::path, TemporaryImageError>
writeTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data);

// Keeps `data` as the file `fileName` straight in this process's folder in `folder`, for files named
// after their content: a file of that name and size already there is taken as it stands, anything
// else there is replaced in one step. The folders are checked and made as for writeTemporaryImage.
std::expected<std::filesystem::path, TemporaryImageError>
keepTemporaryImage(const std::filesystem::path& folder, const QString& fileName, const QByteArray& data);

// Removes this process's own folder in `folder` with its files: at exit.
void removeOwnTemporaryImages(const std::filesystem::path& folder);

// Removes the sub-folders of `folder` that no other running instance of the program uses, with the
// files in them; entries that are not folders stay. Called once at launch, before anything is
// copied (so this process's own folder, by its id, can only be left by an earlier process).
void removeTemporaryImages(const std::filesystem::path& folder);

} // namespace corvane
