#include "command-line/FileOutput.h"

#include "command-line/StandardError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {
namespace {

CommandExit stopWith(const std::string& message)
{
    printMessage(message);
    return CommandExit::withStatus(exitFailure);
}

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
    if (info.exists() && info.isDir()) return std::unexpected(stopWith(path_ + " is a directory"));
    if (info.exists()) {
        if (!overwrite_) return std::unexpected(stopWith(path_ + " exists. Use overwrite option to replace the file."));
        return {};
    }
    if (!createEmptyFile(path_)) return std::unexpected(stopWith("Cannot create file " + path_ + "."));
    created = true;
    return {};
}

CommandResult FileOutput::writeStandardOutput(const QByteArray& bytes) const
{
    const char* data = bytes.constData();
    auto remaining = static_cast<std::size_t>(bytes.size());
    while (remaining > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, remaining);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return std::unexpected(CommandExit::withError(std::string("Cannot write to standard output: ") + std::strerror(errno)));
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }
    return {};
}

CommandResult FileOutput::writeFile(const QByteArray& bytes) const
{
    bool created = false;
    if (auto checked = check(created); !checked) return checked;
    const QString path = QString::fromStdString(path_);
    // An empty file made for this write does not outlive a failure.
    const auto removeCreated = [&] {
        if (created) QFile::remove(path);
    };
    QSaveFile file(path);
    // A file in a folder the tool may not add to is still written in place.
    file.setDirectWriteFallback(true);
    if (!QFileInfo(path).isWritable() || !file.open(QIODevice::WriteOnly)) {
        removeCreated();
        return std::unexpected(stopWith("Cannot open file " + path_ + " for writing."));
    }
    std::string reason;
    if (file.write(bytes) != bytes.size()) {
        reason = file.errorString().toStdString();
        file.cancelWriting();
    }
    if (!file.commit()) {
        if (reason.empty()) reason = file.errorString().toStdString();
        removeCreated();
        return std::unexpected(CommandExit::withError("Cannot write file " + path_ + ": " + reason));
    }
    return {};
}

} // namespace corvane
