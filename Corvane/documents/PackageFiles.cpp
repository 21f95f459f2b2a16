/*
 * Gathers the checks, error translations and hidden-name rules for the files of a package. Reading
 * and checking go through the regular-file helpers and log a refusal, while the in-place tests
 * answer only yes or no. System error numbers become document errors in writeError(), which
 * replacing, asset copying and the final rename share.
 */
#include "Corvane/documents/PackageFiles.h"

#include "commons/logging/AppLogger.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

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
    // The error code keeps this from throwing; a path that cannot be examined counts as no link.
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(package, ec));
}

bool isPackageInPlace(const fs::path& package)
{
    std::error_code ec;
    // status() follows a link at the package's place, whereas the member checks use
    // symlink_status() and so refuse a linked member.
    return fs::is_directory(fs::status(package, ec)) && isPackageFileInPlace(package / settingsFileName) &&
           isPackageFileInPlace(package / contentFileName);
}

// A member that cannot be looked at (its folder's mode refuses it) is not in place: the write
// that follows succeeds, or says why it cannot.
bool isPackageFileInPlace(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(file, ec));
}

CorvaneDocumentError writeError(int error)
{
    switch (error) {
    case ENOSPC:
    // A used-up quota is told as a full disk: space is missing either way.
    case EDQUOT: return CorvaneDocumentError::diskFull;
    case EROFS:
    case EACCES:
    case EPERM: return CorvaneDocumentError::notWritable;
    default: return CorvaneDocumentError::cannotWrite;
    }
}

CorvaneDocumentError assetCopyError(std::error_code cause)
{
    // A refused permission is left out: it may be the source's, which is no fault of the package.
    if (cause.category() == std::system_category() || cause.category() == std::generic_category()) {
        switch (cause.value()) {
        case ENOSPC:
        case EDQUOT:
        case EROFS: return writeError(cause.value());
        default: break;
        }
    }
    // Errors of other categories end here too, as their numbers need not be errno values.
    return CorvaneDocumentError::cannotCopyAsset;
}

std::expected<void, CorvaneDocumentError> replacePackageFile(const fs::path& file, QByteArrayView bytes)
{
    if (const int error = replaceRegularFile(file, bytes); error != 0) return std::unexpected(writeError(error));
    return {};
}

fs::path partialPackagePath(const fs::path& package)
{
    // "/docs/A.corvaneSnapshot" gives "/docs/.A.corvaneSnapshot.partial". Staying in the same
    // folder matters, because a rename cannot cross file systems.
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
    // Demands the full upper-case UUID and extension, so a user's own hidden ".notes.partial" does
    // not match.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.corvaneSnapshot\\.partial$"));
    return pattern.match(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).hasMatch();
}

std::expected<void, CorvaneDocumentError> movePartialPackage(const fs::path& partial, const fs::path& package)
{
    // RENAME_NOREPLACE makes the check and the rename one step; a plain rename would silently
    // replace an empty folder standing there.
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, package.c_str(), RENAME_NOREPLACE) == 0) return {};
    return std::unexpected(errno == EEXIST ? CorvaneDocumentError::cannotSave : writeError(errno));
}

} // namespace corvane
