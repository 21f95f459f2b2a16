/*
 * Translates what an exporter reports into a failure with a destination, a cause and the system's
 * error, and words it for the user. exportFailure builds the value: a plain exporter error carries
 * no cause, while a file error has its errno sorted into a cause, corrected when the file
 * concerned is one being read. The description and the reason are later derived from the stored
 * fields.
 */
#include "Corvane/export/ExportFailure.h"

#include <cerrno>

namespace corvane {
namespace {

std::string quotedName(const std::filesystem::path& file)
{
    return "\u201C" + file.filename().string() + "\u201D";
}

// The export's own failure: the exporter found the cause in system terms (a write that hit a full
// disk, a media file it could not read), or only knows that it failed.
ExportFailureCause causeOf(const wren::FileError& error, const std::filesystem::path& destination)
{
    const ExportFailureCause cause = exportFailureCause(error.cause);
    // A file that was read and is not ours to write is the movie's media.
    const bool readingMedia = error.code == wren::FileError::Code::cannotRead && error.path != destination &&
                              error.path != destination.parent_path();
    if (readingMedia) return ExportFailureCause::mediaUnreadable;
    return cause;
}

} // namespace

ExportFailureCause exportFailureCause(std::error_code error)
{
    if (!error || error.category() != std::system_category()) {
        // Errors made from std::errc carry the same errno values under the generic category, so
        // they are rewrapped and sorted once more; the second pass is in the system category and
        // cannot recurse again. No error, or a category other than these two, stays unknown.
        if (error && error.category() == std::generic_category()) return exportFailureCause({error.value(), std::system_category()});
        return ExportFailureCause::unknown;
    }
    switch (error.value()) {
    case ENOSPC:
    case EDQUOT: return ExportFailureCause::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR: return ExportFailureCause::folderNotWritable;
    default: return ExportFailureCause::unknown;
    }
}

std::optional<std::string> exportFailureCauseText(ExportFailureCause cause, std::error_code systemError)
{
    switch (cause) {
    case ExportFailureCause::diskFull: return "The disk is full. Make room on it, or choose another disk.";
    case ExportFailureCause::folderNotWritable:
        return "The folder cannot be written" + (systemError ? " (" + systemError.message() + ")" : std::string()) +
               ". Choose another folder.";
    case ExportFailureCause::mediaUnreadable:
        return "The movie's media files are missing or cannot be read" +
               (systemError ? " (" + systemError.message() + ")." : std::string("."));
    case ExportFailureCause::unknown: break;
    }
    // An unknown cause still gives the system's own message when there is an error; only without
    // one is there no text.
    if (systemError) return systemError.message() + ".";
    return std::nullopt;
}

ExportFailure exportFailure(const SnapshotExportFailure& reported, const std::filesystem::path& destination)
{
    ExportFailure failure{ExportError::exportFailed, destination, ExportFailureCause::unknown, {}};
    // This alternative holds no file or errno, so cause and systemError keep their empty defaults.
    if (const auto* own = std::get_if<SnapshotExporterError>(&reported)) {
        if (*own == SnapshotExporterError::exportCancelled) failure.error = ExportError::userCancel;
        return failure;
    }
    const auto& error = std::get<wren::FileError>(reported);
    failure.systemError = error.cause;
    failure.cause = causeOf(error, destination);
    return failure;
}

std::string errorDescription(const ExportFailure& failure)
{
    if (failure.error == ExportError::userCancel) return "The export of " + quotedName(failure.destination) + " was cancelled.";
    return quotedName(failure.destination) + " could not be exported.";
}

std::optional<std::string> errorFailureReason(const ExportFailure& failure)
{
    // The missing content explains this error by itself, so the cause is not consulted.
    if (failure.error == ExportError::malfomatedDocument) return errorFailureReason(failure.error);
    return exportFailureCauseText(failure.cause, failure.systemError);
}

bool isUserCancellation(const ExportFailure& failure)
{
    return isUserCancellation(failure.error);
}

} // namespace corvane
