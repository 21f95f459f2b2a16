/*
 * Carries out a move or copy in two steps: stage() brings the complete item to a hidden name
 * beside the destination, and place() renames it into position. If placing fails, unstage() undoes
 * the staging, by renaming a moved source back or deleting the copy. Errors of the operation
 * itself go to the caller, while those of the clean-up are only logged, so they never hide the
 * first cause.
 */
#include "commons/files/ItemTransfer.h"

#include "commons/files/FileUtils.h"
#include "commons/files/ItemCopy.h"
#include "commons/logging/AppLogger.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace wren {
namespace {

namespace fs = std::filesystem;

std::error_code lastError() { return {errno, std::system_category()}; }

struct Transfer {
    fs::path at;
    fs::path to;
    TransferMode mode;
    std::string_view function;

    FileError failure(std::error_code cause) const
    {
        const auto code = mode == TransferMode::move ? FileError::Code::cannotMove : FileError::Code::cannotCopy;
        return {code, at, to, cause};
    }
};

struct Staged {
    fs::path path;
    bool holdsSource; // the source itself was renamed here, not copied
};

// ".name.purpose-uuid" in the destination's folder: the same file system, so that the renames
// between it and the destination are atomic.
fs::path siblingOf(const fs::path& destination, std::string_view purpose)
{
    // Cut to 100 bytes so that the longer name still fits the usual limit of 255: with the dots,
    // the three-letter purpose, the hyphen and the 36 characters of the UUID it comes to at most
    // 142.
    const std::string name = destination.filename().string().substr(0, 100);
    return destination.parent_path() /
           ("." + name + "." + std::string(purpose) + "-" + FileUtils::lowercasedUUIDString());
}

std::expected<bool, std::error_code> isOccupied(const fs::path& path)
{
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    // The type is looked at before the error, because a missing path can set `ec` as well. A
    // dangling link counts as occupied, since links are not followed.
    if (status.type() == fs::file_type::not_found) return false;
    if (ec) return std::unexpected(ec);
    return true;
}

bool isDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

std::error_code renameItem(const fs::path& from, const fs::path& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return lastError();
}

// Fails with EEXIST rather than replace something that appeared at `to` in the meantime.
std::error_code renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // Only these two errors lead to the plain rename below; others, EEXIST among them, are final.
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    return renameItem(from, to); // a file system that does not know the flag
}

void discard(const fs::path& path, std::string_view function)
{
    if (const auto removed = FileUtils::removeItemIfExists(path); !removed)
        AppLogger::error(removed.error(), function, __LINE__);
}

// A move first tries a rename, which is quick and needs no extra space. Only when the source is on
// another file system does it fall through to the copy; any other rename error ends the operation
// with the source untouched.
std::expected<Staged, FileError> stage(const Transfer& transfer)
{
    const fs::path path = siblingOf(transfer.to, "new");
    if (transfer.mode == TransferMode::move) {
        const auto ec = renameItem(transfer.at, path);
        if (!ec) return Staged{path, true};
        if (ec != std::errc::cross_device_link) return std::unexpected(transfer.failure(ec));
    }
    if (const auto ec = copyItemTree(transfer.at, path)) {
        // A copy that failed half-way leaves its part behind, which has to go.
        discard(path, transfer.function);
        return std::unexpected(transfer.failure(ec));
    }
    return Staged{path, false};
}

// A non-folder replaces a non-folder in one rename. Otherwise the old item goes aside first,
// and comes back when the new one cannot take its place.
std::error_code place(const Transfer& transfer, const fs::path& staged, bool replacing)
{
    if (!replacing) return renameWithoutReplacing(staged, transfer.to);
    // rename cannot put a file over a folder, a folder over a file, or a folder over one that
    // holds something, so those cases take the longer way.
    if (!isDirectory(staged) && !isDirectory(transfer.to)) return renameItem(staged, transfer.to);
    const fs::path aside = siblingOf(transfer.to, "old");
    // If this fails nothing has changed yet, and the caller only has to unstage.
    if (const auto ec = renameItem(transfer.to, aside)) return ec;
    if (const auto ec = renameItem(staged, transfer.to)) {
        if (const auto restoreError = renameItem(aside, transfer.to))
            AppLogger::error(FileError{FileError::Code::cannotMove, aside, transfer.to, restoreError},
                             transfer.function, __LINE__);
        // Returns the reason why the new item could not be placed, even when restoring the old one
        // failed too.
        return ec;
    }
    // The new item is in place by now, so a failure to delete the old one does not fail the
    // operation.
    discard(aside, transfer.function);
    return {};
}

void unstage(const Transfer& transfer, const Staged& staged)
{
    if (!staged.holdsSource) return discard(staged.path, transfer.function);
    if (const auto ec = renameItem(staged.path, transfer.at))
        AppLogger::error(FileError{FileError::Code::cannotMove, staged.path, transfer.at, ec}, transfer.function,
                         __LINE__);
}

} // namespace

std::expected<bool, FileError> transferItem(const fs::path& at, const fs::path& to, bool overwrite, TransferMode mode,
                                            std::string_view function)
{
    // A trailing slash leaves a path without a file name: "/a/b/" becomes "/a/b". Otherwise
    // siblingOf() would put the staged item inside the destination instead of beside it.
    const Transfer transfer{at, to.has_filename() ? to : to.parent_path(), mode, function};
    const auto occupied = isOccupied(transfer.to);
    if (!occupied) return std::unexpected(FileError{FileError::Code::cannotRead, transfer.to, {}, occupied.error()});
    if (*occupied && !overwrite) return false;

    const auto staged = stage(transfer);
    if (!staged) return std::unexpected(staged.error());
    if (const auto ec = place(transfer, staged->path, *occupied)) {
        unstage(transfer, *staged);
        // Something appeared at the destination after the check above. The answer is the same as
        // if it had been there from the start.
        if (!*occupied && ec == std::errc::file_exists) return false;
        return std::unexpected(transfer.failure(ec));
    }
    if (mode == TransferMode::move && !staged->holdsSource) {
        // Moved across file systems: the copy is in place, so the original goes.
        if (auto removed = FileUtils::removeItemIfExists(at); !removed) return std::unexpected(removed.error());
    }
    return true;
}

} // namespace wren
