#include "Corvane/documents/PackageCreationDate.h"

#include "Corvane/documents/PackageFiles.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>

namespace corvane {
namespace {

// Kept in a package whose file system gives no birth time: the nanoseconds since the epoch, in
// decimal. Hidden, and not a member the document reads or writes.
constexpr const char* creationDateMarkerName = ".creationDate";

CreationDate fromTimestamp(const struct statx_timestamp& stamp)
{
    using namespace std::chrono;
    return CreationDate(duration_cast<CreationDate::duration>(seconds(stamp.tv_sec) + nanoseconds(stamp.tv_nsec)));
}

std::optional<CreationDate> readMarker(const std::filesystem::path& marker)
{
    const auto bytes = readPackageFile(marker);
    if (!bytes || bytes->size() > 32) return std::nullopt;
    const auto text = bytes->trimmed().toStdString();
    long long nanoseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), nanoseconds);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return CreationDate(std::chrono::duration_cast<CreationDate::duration>(std::chrono::nanoseconds(nanoseconds)));
}

// Not into a package that is a link: the folder it points to is not the program's to change.
void writeMarker(const std::filesystem::path& package, const std::filesystem::path& marker, CreationDate date)
{
    if (isLinkedPackage(package)) return;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
    (void)replacePackageFile(marker, QByteArray::number(static_cast<qlonglong>(nanoseconds)));
}

} // namespace

// The birth time when the file system records it, else the date of first sight.
std::optional<CreationDate> packageCreationDate(const std::filesystem::path& package)
{
    struct statx status {};
    if (::statx(AT_FDCWD, package.c_str(), 0, STATX_BTIME, &status) != 0) return std::nullopt;
    if ((status.stx_mask & STATX_BTIME) && (status.stx_btime.tv_sec != 0 || status.stx_btime.tv_nsec != 0))
        return fromTimestamp(status.stx_btime);
    return firstSightCreationDate(package);
}

// The earlier of the folder's change and modification times when the package is first seen,
// kept from then on: later saves, which replace members and so touch the folder's times, do not
// move it. A package that cannot take the marker gets the earlier of those times at each sight.
std::optional<CreationDate> firstSightCreationDate(const std::filesystem::path& package)
{
    struct statx status {};
    if (::statx(AT_FDCWD, package.c_str(), 0, STATX_MTIME | STATX_CTIME, &status) != 0) return std::nullopt;
    const auto marker = package / creationDateMarkerName;
    if (const auto kept = readMarker(marker)) return kept;
    if (!(status.stx_mask & STATX_MTIME) || !(status.stx_mask & STATX_CTIME)) return std::nullopt;
    const auto firstSight = std::min(fromTimestamp(status.stx_mtime), fromTimestamp(status.stx_ctime));
    writeMarker(package, marker, firstSight);
    return firstSight;
}

} // namespace corvane
