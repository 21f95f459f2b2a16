#include "Corvane/documents/CorvaneDocumentError.h"

namespace corvane {

// The document's own cases carry no text of their own: they read as the generic failure with the
// case's code, as every error without a message does.
std::string errorDescription(CorvaneDocumentError error)
{
    return "The operation couldn't be completed. (Corvane.CorvaneDocumentError error " +
           std::to_string(static_cast<int>(error)) + ".)";
}

std::optional<std::string> errorFailureReason(CorvaneDocumentError error)
{
    switch (error) {
    case CorvaneDocumentError::malformedDocument:
    case CorvaneDocumentError::cannotSave:
    case CorvaneDocumentError::cannotCopyAsset: return std::nullopt;
    case CorvaneDocumentError::cannotRead: return "A member file of the document cannot be read.";
    case CorvaneDocumentError::cannotDecodeSettings: return "The document's settings file holds no settings.";
    case CorvaneDocumentError::cannotEncodeSettings: return "The document's settings hold a value that cannot be stored.";
    case CorvaneDocumentError::cannotWrite: return "A member file or folder of the document cannot be written.";
    case CorvaneDocumentError::diskFull: return "The document cannot be saved because the disk is full.";
    case CorvaneDocumentError::notWritable:
        return "The document cannot be saved because its folder is read-only or may not be written.";
    case CorvaneDocumentError::linkedPackage:
        return "The document is a link to a folder elsewhere; Corvane shows it but does not change it.";
    }
    return std::nullopt;
}

} // namespace corvane
