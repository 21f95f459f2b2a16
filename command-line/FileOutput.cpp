#include "command-line/FileOutput.h"

#include "command-line/DescriptorWriting.h"
#include "command-line/StandardError.h"
#include "platform/system/RegularFile.h"

#include <QRandomGenerator>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvane {
namespace {

constexpr int temporaryNameAttempts = 100;
// How much of the destination's name the temporary file's name repeats: with the dot before it
// and the suffix after it, a name of the longest length allowed must still fit.
constexpr std::size_t temporaryNameStemLength = 100;

std::string_view bytesView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a path ends at after every symbolic link.
std::optional<std::string> resolvedPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

// A new hidden file beside the destination, with the permissions a new file gets (0666 less the
// umask, as the kernel applies it). Its path is put in `path`; -1 when none could be made.
int createTemporaryBeside(const std::string& destination, std::string& path)
{
    const std::string prefix = folderOf(destination) + "/." + nameOf(destination).substr(0, temporaryNameStemLength) + ".";
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        path = prefix + QString::number(QRandomGenerator::global()->generate64(), 36).toStdString();
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

// Moves the finished file to the destination; with `replace` unset, a file that appeared there
// meanwhile is kept and the move fails with EEXIST.
bool moveInto(const std::string& temporary, const std::string& destination, bool replace)
{
    if (replace) return ::rename(temporary.c_str(), destination.c_str()) == 0;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link refuses an existing name just as well.
    if (::link(temporary.c_str(), destination.c_str()) != 0) return false;
    ::unlink(temporary.c_str());
    return true;
}

} // namespace

CommandResult FileOutput::write(const QByteArray& bytes, std::string_view)
{
    // Past a file size limit a write then fails with a reason instead of killing the tool midway.
    std::signal(SIGXFSZ, SIG_IGN);
    if (path_ == "stdout") return writeStandardOutput(bytes);
    return writeFile(bytes);
}

CommandResult FileOutput::writeStandardOutput(const QByteArray& bytes) const
{
    if (!writeAll(STDOUT_FILENO, bytesView(bytes)))
        return std::unexpected(CommandExit::withError(std::string("Cannot write to standard output: ") + std::strerror(errno)));
    return {};
}

// A regular file is written whole beside its place and then moved there in one step, so that a
// failed write leaves the old file (or none) as it was; a link keeps pointing at the new file.
// Pipes, devices and sockets are written in place: they stay what they are.
CommandResult FileOutput::writeFile(const QByteArray& bytes) const
{
    struct stat status {};
    const bool exists = ::stat(path_.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return std::unexpected(stopAfterMessage(path_ + " is a directory"));
    if (exists && !overwrite_)
        return std::unexpected(stopAfterMessage(path_ + " exists. Use overwrite option to replace the file."));
    if (exists && !S_ISREG(status.st_mode)) return writeInPlace(bytes);

    struct stat linkStatus {};
    // A link to nothing is never followed to make a file.
    if (!exists && ::lstat(path_.c_str(), &linkStatus) == 0)
        return std::unexpected(stopAfterMessage("Cannot create file " + path_ + "."));
    const auto destination = exists ? resolvedPath(path_) : std::optional<std::string>(path_);
    if (!destination) return std::unexpected(stopAfterMessage("Cannot open file " + path_ + " for writing."));

    std::string temporary;
    const int descriptor = createTemporaryBeside(*destination, temporary);
    if (descriptor < 0) {
        // A writable file in a folder that takes no new files can still be written, in place.
        if (exists) return writeInPlace(bytes);
        return std::unexpected(stopAfterMessage("Cannot create file " + path_ + "."));
    }
    const auto failed = [&](const std::string& what, int error) {
        ::unlink(temporary.c_str());
        return std::unexpected(CommandExit::withError("Cannot " + what + " file " + path_ + ": " + std::strerror(error)));
    };
    // The replacement keeps the permissions, owner and group of the file it replaces.
    if (const int error = exists ? keepReplacedAttributes(descriptor, *destination) : 0; error != 0) {
        ::close(descriptor);
        return failed("write", error);
    }
    // On disk before it takes the old file's place, so that a crash cannot leave an empty file.
    const bool written = writeAll(descriptor, bytesView(bytes)) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written) return failed("write", writeError);
    if (!closed) return failed("close", errno);
    if (!moveInto(temporary, *destination, exists || overwrite_)) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (error == EEXIST) return std::unexpected(stopAfterMessage(path_ + " exists. Use overwrite option to replace the file."));
        return std::unexpected(CommandExit::withError("Cannot write file " + path_ + ": " + std::strerror(error)));
    }
    return {};
}

CommandResult FileOutput::writeInPlace(const QByteArray& bytes) const
{
    const int descriptor = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0) return std::unexpected(stopAfterMessage("Cannot open file " + path_ + " for writing."));
    const bool written = writeAll(descriptor, bytesView(bytes));
    const int writeError = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written) return std::unexpected(CommandExit::withError("Cannot write file " + path_ + ": " + std::strerror(writeError)));
    if (!closed) return std::unexpected(CommandExit::withError("Cannot close file " + path_ + ": " + std::strerror(errno)));
    return {};
}

} // namespace corvane
