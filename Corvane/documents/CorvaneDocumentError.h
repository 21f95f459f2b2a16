#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a document could not be read, written or given its content. The first three are the
// document's own cases (codes 0, 1, 2); the others say which step of the file system failed.
enum class CorvaneDocumentError {
    malformedDocument, // "content.data" is not an archive of one content record
    cannotSave,        // no folder can stand at the package's place
    cannotCopyAsset,   // a media file could not be copied into "Assets"
    cannotRead,        // a member file could not be read
    cannotDecodeSettings, // "snapshotSettings.json" does not hold a settings record
    cannotEncodeSettings, // the settings hold a value a property list cannot
    cannotWrite,       // a member file or folder could not be written
    diskFull,          // a write found no space left
    notWritable,       // the file system is read-only, or writing there is not permitted
    linkedPackage,     // the package is a link to a folder elsewhere: read, never written
    notWrittenInTime,  // the program was quitting and its write had not ended when the wait did
    settingsTooLarge,  // the settings would make a file larger than any that is read
    settingsFileNotKept, // the settings file that was not read whole could not be kept beside
};

std::string errorDescription(CorvaneDocumentError error);
std::optional<std::string> errorFailureReason(CorvaneDocumentError error);

} // namespace corvane
