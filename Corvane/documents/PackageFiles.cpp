#include "Corvane/documents/PackageFiles.h"

#include "commons/logging/AppLogger.h"

#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view partialSuffix = ".partial";

void logRefusedPackageFile(const fs::path& file, RegularFileError error)
{
    if (error == RegularFileError::notFound) return;
    wren::AppLogger::error("package file " + file.string() + " is not read: " + errorDescription(error));
}

} // namespace

std::expected<QByteArray, RegularFileError> readPackageFile(const fs::path& file)
{
    auto bytes = readRegularFile(file);
    if (!bytes) logRefusedPackageFile(file, bytes.error());
    return bytes;
}

std::expected<void, RegularFileError> checkPackageFile(const fs::path& file)
{
    auto checked = checkRegularFile(file);
    if (!checked) logRefusedPackageFile(file, checked.error());
    return checked;
}

bool isLinkedPackage(const fs::path& package)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(package, ec));
}

CorvaneDocumentError writeError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return CorvaneDocumentError::diskFull;
    case EROFS:
    case EACCES:
    case EPERM: return CorvaneDocumentError::notWritable;
    default: return CorvaneDocumentError::cannotWrite;
    }
}

std::expected<void, CorvaneDocumentError> replacePackageFile(const fs::path& file, QByteArrayView bytes)
{
    // A name of its own beside the file: the rename below stays within one folder and one file
    // system, and never meets an entry a link could have put there.
    const fs::path beside =
        file.parent_path() /
        ("." + file.filename().string() + "." + QUuid::createUuid().toString(QUuid::Id128).toStdString());
    const int descriptor = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) return std::unexpected(writeError(errno));
    int error = writeEveryByte(descriptor, bytes);
    // Some file systems report a lack of space only when the file is closed.
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(beside.c_str(), file.c_str()) != 0) error = errno;
    if (error == 0) return {};
    ::unlink(beside.c_str());
    return std::unexpected(writeError(error));
}

fs::path partialPackagePath(const fs::path& package)
{
    return package.parent_path() / ("." + package.filename().string() + std::string(partialSuffix));
}

bool isPartialFileName(std::string_view name)
{
    // "." + the file's name + "." + 32 hexadecimal digits of a new UUID.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{32}$"));
    return pattern.match(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).hasMatch();
}

bool isPartialPackageName(std::string_view name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.corvaneSnapshot\\.partial$"));
    return pattern.match(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).hasMatch();
}

std::expected<void, CorvaneDocumentError> movePartialPackage(const fs::path& partial, const fs::path& package)
{
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, package.c_str(), RENAME_NOREPLACE) == 0) return {};
    return std::unexpected(errno == EEXIST ? CorvaneDocumentError::cannotSave : writeError(errno));
}

} // namespace corvane
