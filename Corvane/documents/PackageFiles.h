#pragma once

#include "Corvane/documents/CorvaneDocumentError.h"
#include "platform/system/RegularFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <expected>
#include <filesystem>
#include <system_error>
#include <string_view>

namespace corvane {

// The members of a package folder.
inline constexpr const char* settingsFileName = "snapshotSettings.json";
inline constexpr const char* contentFileName = "content.data";
inline constexpr const char* thumbnailFileName = "thumbnail.png";
inline constexpr const char* assetsFolderName = "Assets";

// How the documents touch the files of a package. A package folder may hold anything a user or
// another program put there: pipes, devices and links included.
//
// Reading takes regular files only, without ever blocking; what is refused is logged with the
// file and the reason (a missing file is not: several members are optional).
// Writing replaces a file's own entry (written beside under a hidden name, then renamed over it),
// so a link standing there is replaced, never written through. A package that is itself a link
// is read but never written.

std::expected<QByteArray, RegularFileError> readPackageFile(const std::filesystem::path& file);
// For a decoder that opens the file itself: the same refusal, logged, before it does.
std::expected<void, RegularFileError> checkPackageFile(const std::filesystem::path& file);

// Whether the package folder is a symbolic link.
bool isLinkedPackage(const std::filesystem::path& package);
// Whether a folder (or a link to one) stands at the package's place, holding its settings and
// content files: one removed, emptied or replaced by a file from outside since it was written
// does not, and a save must write it again (or say why it cannot).
bool isPackageInPlace(const std::filesystem::path& package);
// Whether a member file stands in the package as a regular file of its own, the only kind read.
bool isPackageFileInPlace(const std::filesystem::path& file);

// Replaces the file in one step: a reader, or a process killed meanwhile, sees the old file or
// the new one whole.
std::expected<void, CorvaneDocumentError> replacePackageFile(const std::filesystem::path& file, QByteArrayView bytes);
// Whether a name inside a package is one that replacePackageFile writes beside a file: what a
// process killed while writing left there is the program's own and may go.
bool isPartialFileName(std::string_view name);
// The error of a failed write or folder creation, from the system's error number.
CorvaneDocumentError writeError(int error);
// The error of a media file that could not be copied into the package, from the system's error:
// a full or read-only disk is said as such, as a write's; anything else (the source gone or
// unreadable among them) is a copy that failed.
CorvaneDocumentError assetCopyError(std::error_code cause);

// A new package is made whole under a hidden name beside its own, then renamed into place. What
// a crash or a full disk left under such a name is the program's own and may go.
std::filesystem::path partialPackagePath(const std::filesystem::path& package);
bool isPartialPackageName(std::string_view name);
// Renames the made package into place; it never replaces an item already there.
std::expected<void, CorvaneDocumentError> movePartialPackage(const std::filesystem::path& partial,
                                                             const std::filesystem::path& package);

} // namespace corvane
