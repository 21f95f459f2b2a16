/*
 * Turns a document error into English sentences for display, in two parts that are read together.
 * One switch groups the errors by the action that failed (opening, copying a recording, saving),
 * and the other gives each error its own cause. For diskFull the pair reads "The document could
 * not be saved." and then the sentence about the full disk. Both are pure functions of the code
 * with no shared state, so they can be called from any thread and in either order.
 */
#include "Corvane/documents/CorvaneDocumentError.h"

namespace corvane {

// What did not happen, in words; the failure reason says why.
std::string errorDescription(CorvaneDocumentError error)
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added error that has no group here.
    switch (error) {
    case CorvaneDocumentError::malformedDocument:
    case CorvaneDocumentError::cannotRead:
    case CorvaneDocumentError::cannotDecodeSettings: return "The document could not be opened.";
    case CorvaneDocumentError::cannotCopyAsset: return "The recording could not be copied into the document.";
    case CorvaneDocumentError::cannotSave:
    case CorvaneDocumentError::cannotEncodeSettings:
    case CorvaneDocumentError::cannotWrite:
    case CorvaneDocumentError::diskFull:
    case CorvaneDocumentError::notWritable:
    case CorvaneDocumentError::linkedPackage:
    case CorvaneDocumentError::notWrittenInTime:
    case CorvaneDocumentError::settingsTooLarge:
    case CorvaneDocumentError::settingsFileNotKept: return "The document could not be saved.";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of a non-void function, which is undefined behaviour.
    return "The document could not be saved.";
}

// Every listed error yields a reason, so an empty result means the value is none of the
// enumerators.
std::optional<std::string> errorFailureReason(CorvaneDocumentError error)
{
    switch (error) {
    case CorvaneDocumentError::malformedDocument: return "Its content file is damaged or of another kind.";
    case CorvaneDocumentError::cannotSave: return "No folder can be made in its place.";
    case CorvaneDocumentError::cannotCopyAsset: return "A media file could not be copied into the document's folder.";
    case CorvaneDocumentError::cannotRead: return "A member file of the document cannot be read.";
    case CorvaneDocumentError::cannotDecodeSettings: return "The document's settings file holds no settings.";
    case CorvaneDocumentError::cannotEncodeSettings: return "The document's settings hold a value that cannot be stored.";
    case CorvaneDocumentError::cannotWrite: return "A member file or folder of the document cannot be written.";
    case CorvaneDocumentError::diskFull: return "The document cannot be saved because the disk is full.";
    case CorvaneDocumentError::notWritable:
        return "The document cannot be saved because its folder is read-only or may not be written.";
    case CorvaneDocumentError::linkedPackage:
        return "The document is a link to a folder elsewhere; Corvane shows it but does not change it.";
    case CorvaneDocumentError::notWrittenInTime:
        return "Writing its changes takes longer than Corvane waits while it quits.";
    case CorvaneDocumentError::settingsTooLarge:
        // The limit is spelled out in the text, so a change to the real limit has to be repeated
        // here by hand.
        return "Its look, with its pictures, would take more than 256 MB, more than a document's settings file "
               "may hold. Use smaller pictures.";
    case CorvaneDocumentError::settingsFileNotKept:
        return "Its settings file, which could not be read whole, could not be kept apart, and is not written "
               "over until it can be.";
    }
    return std::nullopt;
}

} // namespace corvane
