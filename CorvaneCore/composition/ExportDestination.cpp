#include "CorvaneCore/composition/ExportDestination.h"

#include "CorvaneCore/composition/TemporaryOutputFile.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace corvane {
namespace {

using wren::FileError;

std::error_code lastError() { return {errno ? errno : EIO, std::system_category()}; }

std::expected<void, FileError> writeFile(const QByteArray& data, const std::filesystem::path& file)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::unexpected(FileError{FileError::Code::cannotWrite, file, {}, lastError()});
    const auto size = static_cast<std::size_t>(data.size());
    const bool written = std::fwrite(data.constData(), 1, size, out) == size && std::fflush(out) == 0;
    const std::error_code cause = written ? std::error_code{} : lastError();
    if (std::fclose(out) != 0 && written) return std::unexpected(FileError{FileError::Code::cannotWrite, file, {}, lastError()});
    if (!written) return std::unexpected(FileError{FileError::Code::cannotWrite, file, {}, cause});
    return {};
}

bool replacesRegularFile(const std::filesystem::path& destination)
{
    std::error_code ignored;
    return std::filesystem::symlink_status(destination, ignored).type() == std::filesystem::file_type::regular;
}

// The result goes beside the old file first (renamed, or copied from another file system), takes
// the old file's permissions, owner and group there, and then its place in one rename: a private
// file stays private, and no reader sees the new one with other permissions in between.
std::expected<void, FileError> moveOverRegularFile(const std::filesystem::path& file,
                                                   const std::filesystem::path& destination)
{
    const std::filesystem::path beside =
        destination.parent_path() / ("." + destination.filename().string().substr(0, 100) + ".export-" +
                                     wren::FileUtils::lowercasedUUIDString());
    const auto moveFailure = [&](std::error_code cause) {
        return std::unexpected(FileError{FileError::Code::cannotMove, file, destination, cause});
    };
    const auto staged = wren::FileUtils::moveItem(file, beside, false);
    removeTemporaryFile(file);
    if (!staged) return moveFailure(staged.error().cause);
    if (!*staged) return moveFailure(std::make_error_code(std::errc::file_exists));

    const auto discardBeside = [&] {
        if (auto removed = wren::FileUtils::removeItemIfExists(beside); !removed)
            wren::AppLogger::error(removed.error(), "removeTemporaryFile(_:)", __LINE__);
    };
    if (const int error = keepReplacedAttributes(beside, destination); error != 0) {
        discardBeside();
        return std::unexpected(
            FileError{FileError::Code::cannotWrite, destination, {}, {error, std::system_category()}});
    }
    const auto moved = wren::FileUtils::moveItem(beside, destination, true);
    if (moved && *moved) return {};
    discardBeside();
    return moveFailure(moved ? std::make_error_code(std::errc::file_exists) : moved.error().cause);
}

} // namespace

std::expected<void, FileError> writeAtomically(const QByteArray& data, const std::filesystem::path& destination)
{
    auto temporary = TemporaryOutputFile::make();
    if (!temporary)
        return std::unexpected(FileError{FileError::Code::cannotCreateDirectory,
                                         wren::FileUtils::temporaryDirectoryURL(), {}, std::make_error_code(std::errc::io_error)});
    if (auto written = writeFile(data, temporary->path()); !written) {
        // Named after the destination: the temporary file is nobody's business.
        written.error().path = destination;
        return written;
    }
    // The temporary folder goes with `temporary`, whatever happens to the move.
    return moveReplacing(temporary->path(), destination);
}

std::expected<void, FileError> moveReplacing(const std::filesystem::path& file, const std::filesystem::path& destination)
{
    if (replacesRegularFile(destination)) return moveOverRegularFile(file, destination);
    const auto moved = wren::FileUtils::moveItem(file, destination, true);
    if (moved && *moved) {
        removeTemporaryFile(file);
        return {};
    }
    removeTemporaryFile(file);
    if (!moved) return std::unexpected(moved.error());
    // Something took the destination's place between the check and the move.
    return std::unexpected(
        FileError{FileError::Code::cannotMove, file, destination, std::make_error_code(std::errc::file_exists)});
}

void removeTemporaryFile(const std::filesystem::path& file)
{
    if (auto removed = wren::FileUtils::removeItemIfExists(file); !removed)
        wren::AppLogger::error(removed.error(), "removeTemporaryFile(_:)", __LINE__);
    // Only an empty folder of its own: a file given to us may share its folder with others.
    std::error_code ignored;
    const auto folder = file.parent_path();
    if (folder.empty() || std::filesystem::equivalent(folder, wren::FileUtils::temporaryDirectoryURL(), ignored)) return;
    std::filesystem::remove(folder, ignored);
}

} // namespace corvane
