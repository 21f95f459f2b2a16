/*
 * Reads files whole or hands them out open, and replaces files in one step. Both ways of reading,
 * and the check for outside readers, go through openRegularFile(), whose descriptor closes itself
 * on every return. Replacing creates a hidden sibling, gives it the old file's attributes, fills
 * it, closes it and only then renames it into place. The writing half reports plain error numbers
 * with 0 for success, the reading half RegularFileError.
 */
#include "platform/system/RegularFile.h"

#include <QUuid>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace corvane {
namespace {

// ENOTDIR counts as missing too: for "a.txt/b" with a.txt a plain file, nothing can stand at that
// path. `systemError` is left untouched in that case and set for other errors only.
RegularFileError openError(int error, int* systemError)
{
    if (error == ENOENT || error == ENOTDIR) return RegularFileError::notFound;
    if (systemError) *systemError = error;
    return RegularFileError::unreadable;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (descriptor_ >= 0) ::close(descriptor_);
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once, by its
// last holder.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

std::expected<OpenRegularFile, RegularFileError> openRegularFile(const std::filesystem::path& path, int* systemError)
{
    const char* name = path.c_str();
    struct stat status {};
    if (::stat(name, &status) != 0) return std::unexpected(openError(errno, systemError));
    if (!S_ISREG(status.st_mode)) return std::unexpected(RegularFileError::notRegularFile);
    // O_NOCTTY keeps a terminal swapped in since the check from becoming the process's controlling
    // terminal.
    FileDescriptor file(::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(openError(errno, systemError));
    if (::fstat(file.get(), &status) != 0) return std::unexpected(openError(errno, systemError));
    if (!S_ISREG(status.st_mode)) return std::unexpected(RegularFileError::notRegularFile);
    return OpenRegularFile{std::move(file), std::int64_t(status.st_size)};
}

std::string errorDescription(RegularFileError error)
{
    switch (error) {
    case RegularFileError::notFound: return "There is no file there.";
    case RegularFileError::notRegularFile: return "It is not a regular file.";
    case RegularFileError::unreadable: return "The file cannot be read.";
    case RegularFileError::tooLarge: return "The file is too large.";
    }
    return "The file cannot be read.";
}

std::expected<QByteArray, RegularFileError> readRegularFile(const std::filesystem::path& path, qint64 maximumBytes,
                                                            int* systemError)
{
    const auto file = openRegularFile(path, systemError);
    if (!file) return std::unexpected(file.error());
    // The limit itself is allowed: with 100, a file of 100 bytes is read and one of 101 refused,
    // here before any memory is reserved for it.
    if (file->size > maximumBytes) return std::unexpected(RegularFileError::tooLarge);

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(file->size));
    char buffer[64 * 1024];
    // Runs to the end of the file, not to the measured size, so a file that shrank, or one that
    // reports 0 bytes as many under /proc do, still gives what it holds.
    for (;;) {
        const ssize_t count = ::read(file->descriptor.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            if (systemError) *systemError = errno;
            return std::unexpected(RegularFileError::unreadable);
        }
        if (count == 0) return bytes;
        // The file may have grown since it was measured.
        if (bytes.size() + count > maximumBytes) return std::unexpected(RegularFileError::tooLarge);
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
}

int writeEveryByte(int descriptor, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), static_cast<size_t>(bytes.size()));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Without this, a write that takes nothing would repeat for ever, as `bytes` would never
        // shrink.
        if (written == 0) return EIO;
        bytes = bytes.sliced(written);
    }
    return 0;
}

std::filesystem::path hiddenNameBeside(const std::filesystem::path& file)
{
    constexpr std::size_t longestName = NAME_MAX;
    const std::string unique = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    std::string name = file.filename().string();
    // With NAME_MAX 255, 32 digits and two dots leave 221 bytes for the name.
    const std::size_t room = longestName - unique.size() - 2;
    if (name.size() > room) {
        // Steps back while the first byte to be dropped continues a UTF-8 character. One occupying
        // bytes 220 to 222 moves the cut from 221 to 220, so it goes whole.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return file.parent_path() / ("." + name + "." + unique);
}

int replaceRegularFile(const std::filesystem::path& file, QByteArrayView bytes,
                       std::optional<std::filesystem::perms> permissions)
{
    // A name of its own beside the file: the rename below stays within one folder and one file
    // system, and never meets an entry a link could have put there.
    const std::filesystem::path beside = hiddenNameBeside(file);
    // O_EXCL fails on a name that exists, and that return comes before the unlink below, which
    // thus removes only a file created here.
    const int descriptor = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) return errno;
    // The replaced file's owner and group stay whatever the permissions; its mode unless others
    // are given.
    int error = keepReplacedAttributes(descriptor, file);
    // Given permissions come after the kept mode, so they win, and before the first byte, so the
    // content is not written under the mode of creation.
    if (error == 0 && permissions && ::fchmod(descriptor, static_cast<mode_t>(*permissions)) != 0) error = errno;
    if (error == 0) error = writeEveryByte(descriptor, bytes);
    // Some file systems report a lack of space only when the file is closed.
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(beside.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(beside.c_str());
    return error;
}

int keepReplacedAttributes(int descriptor, const std::filesystem::path& replaced)
{
    struct stat old {};
    if (::lstat(replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return 0;
    struct stat now {};
    if (::fstat(descriptor, &now) != 0) return errno;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        // Another user's file, or a group the writer is not in: the owner stays the writer's,
        // the group at least where the writer may give it.
        if (errno != EPERM) return errno;
        // An owner of -1 leaves the owner as it is, so the group can be changed alone.
        if (now.st_gid != old.st_gid && ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
            return errno;
    }
    if (::fchmod(descriptor, old.st_mode & 07777) != 0) return errno;
    return 0;
}

int keepReplacedAttributes(const std::filesystem::path& file, const std::filesystem::path& replaced)
{
    // Reading access is enough here, since changing owner or mode depends on who owns the file,
    // not on how it was opened.
    const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.get() < 0) return errno;
    return keepReplacedAttributes(descriptor.get(), replaced);
}

std::expected<void, RegularFileError> checkRegularFile(const std::filesystem::path& path)
{
    // Really opens the file, as stat() alone would not show a lack of read permission; the
    // descriptor is closed again on return.
    const auto file = openRegularFile(path);
    if (!file) return std::unexpected(file.error());
    return {};
}

} // namespace corvane
