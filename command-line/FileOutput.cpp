#include "command-line/FileOutput.h"

#include "command-line/DescriptorWriting.h"
#include "command-line/StandardError.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {
namespace {

bool createEmptyFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

} // namespace

CommandResult FileOutput::write(const QByteArray& bytes, std::string_view)
{
    if (path_ == "stdout") return writeStandardOutput(bytes);
    return writeFile(bytes);
}

CommandResult FileOutput::check(bool& created) const
{
    created = false;
    const QFileInfo info(QString::fromStdString(path_));
    if (info.exists() && info.isDir()) return std::unexpected(stopAfterMessage(path_ + " is a directory"));
    if (info.exists()) {
        if (!overwrite_) return std::unexpected(stopAfterMessage(path_ + " exists. Use overwrite option to replace the file."));
        return {};
    }
    if (!createEmptyFile(path_)) return std::unexpected(stopAfterMessage("Cannot create file " + path_ + "."));
    created = true;
    return {};
}

CommandResult FileOutput::writeStandardOutput(const QByteArray& bytes) const
{
    if (!writeAll(STDOUT_FILENO, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return std::unexpected(CommandExit::withError(std::string("Cannot write to standard output: ") + std::strerror(errno)));
    return {};
}

CommandResult FileOutput::writeFile(const QByteArray& bytes) const
{
    bool created = false;
    if (auto checked = check(created); !checked) return checked;
    // Written in place, so that a device, a pipe or a link stays what it is.
    const int descriptor = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0) {
        // An empty file made for this write does not outlive the failure.
        if (created) ::unlink(path_.c_str());
        return std::unexpected(stopAfterMessage("Cannot open file " + path_ + " for writing."));
    }
    const bool written = writeAll(descriptor, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const int writeError = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written) return std::unexpected(CommandExit::withError("Cannot write file " + path_ + ": " + std::strerror(writeError)));
    if (!closed) return std::unexpected(CommandExit::withError("Cannot close file " + path_ + ": " + std::strerror(errno)));
    return {};
}

} // namespace corvane
