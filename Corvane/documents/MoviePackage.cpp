/*
 * Builds the package folder of a movie document, or only its record when the state has no URL.
 * makeMoviePackage() clears the partial folder, and fillPartialPackage() then opens the sources,
 * copies them and writes the document's members before the folder is renamed into place. Each step
 * hands its error back as a value, so one cleanup at the end serves them all. The record of a
 * finished package names the copies, not the movie's original files.
 */
#include "Corvane/documents/MoviePackage.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/PackageFiles.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>
#include <vector>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The source stays open from openSources() until its copy is done, so the bytes come from the file
// that was checked, even if another takes its path meanwhile. The path itself serves only the log.
struct AssetCopy {
    MovieSlot slot;
    OpenRegularFile source;
    fs::path sourcePath;
    std::string name; // under "Assets"
};

// Counts the bytes of all the files together and tells each whole percent once.
class CopyProgress {
public:
    // Keeps a reference to `report`, so the function passed in must outlive this object.
    CopyProgress(const MoviePackageProgress& report, std::int64_t total) : report_(report), total_(total) {}
    void add(std::int64_t bytes)
    {
        copied_ += bytes;
        // Without a listener there is nobody to tell; a total of zero (only empty files) would
        // divide by zero below.
        if (!report_ || total_ <= 0) return;
        // Rounded down: 100 of 300 bytes is 33.3, told as 0.33, and 101 bytes give 33 again and
        // stay silent.
        const int percent = int(std::floor(100.0 * double(copied_) / double(total_)));
        if (percent == told_) return;
        told_ = percent;
        report_(double(percent) / 100);
    }

private:
    const MoviePackageProgress& report_;
    std::int64_t total_;
    std::int64_t copied_ = 0;
    // Below every real percent, so that 0 is told too: the first 8 MiB of a 2 GiB file come to
    // 0.39 percent.
    int told_ = -1;
};

// Opens every file first: one that cannot be read stops the copy before a byte is written.
std::expected<std::vector<AssetCopy>, CorvaneDocumentError> openSources(const MovieContent& movie)
{
    std::vector<AssetCopy> copies;
    for (const auto& [slot, kind] : copiedSlots) {
        if (!(movie.*slot)) continue;
        const fs::path source = assetLocalPath(*(movie.*slot));
        int systemError = 0;
        auto opened = openRegularFile(source, &systemError);
        if (!opened) {
            wren::AppLogger::error("cannot copy " + source.string() + " into a document: " +
                                   errorDescription(opened.error()) +
                                   (systemError ? " (" + std::generic_category().message(systemError) + ")" : ""));
            return std::unexpected(CorvaneDocumentError::cannotCopyAsset);
        }
        // A new UUID for each copy keeps two sources with the same file name apart in the one
        // folder.
        copies.push_back(AssetCopy{slot, std::move(*opened), source,
                                   wren::FileUtils::lowercasedUUIDString() + "." + std::string(assetExtension(kind))});
    }
    return copies;
}

// The whole file, then flushed to the disk: a full disk shows here, not after the package is
// in place.
std::expected<void, CorvaneDocumentError> copyFile(AssetCopy& copy, const fs::path& target, CopyProgress& progress)
{
    // With O_EXCL an item already at this name fails the open instead of being overwritten or
    // followed as a link.
    const int output = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (output < 0) return std::unexpected(writeError(errno));
    const FileDescriptor closing(output);
    constexpr qsizetype chunk = qsizetype(8) << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t read = ::read(copy.source.descriptor.get(), buffer.data(), size_t(chunk));
        // A signal interrupted the read before it gave any byte; nothing is lost by asking again.
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            wren::AppLogger::error("cannot read " + copy.sourcePath.string() + ": " +
                                   std::generic_category().message(errno));
            return std::unexpected(CorvaneDocumentError::cannotCopyAsset);
        }
        if (read == 0) break;
        if (const int failed = writeEveryByte(output, QByteArrayView(buffer.constData(), read)); failed)
            return std::unexpected(writeError(failed));
        progress.add(read);
    }
    if (::fdatasync(output) != 0) return std::unexpected(writeError(errno));
    return {};
}

// Changes `state`, whose content becomes the new record. On failure it leaves whatever it made so
// far; the caller removes that.
std::expected<ContentData, CorvaneDocumentError> fillPartialPackage(const MovieContent& movie, DocumentState& state,
                                                                    const fs::path& partial,
                                                                    const MoviePackageProgress& report)
{
    auto sources = openSources(movie);
    if (!sources) return std::unexpected(sources.error());
    std::int64_t total = 0;
    for (const AssetCopy& copy : *sources) total += copy.source.size;

    std::error_code ec;
    // False without an error means that the parent folders were there already, which is fine here.
    if (!fs::create_directories(partial.parent_path(), ec) && ec) return std::unexpected(writeError(ec.value()));
    // create_directory() also gives false without an error when the folder exists. That is a
    // failure here, as the package must start empty, and there is no system number to translate.
    const auto folderError = [&ec] { return ec ? writeError(ec.value()) : CorvaneDocumentError::cannotWrite; };
    if (!fs::create_directory(partial, ec)) return std::unexpected(folderError());
    const fs::path assets = partial / assetsFolderName;
    if (!fs::create_directory(assets, ec)) return std::unexpected(folderError());

    MovieContent stored = movie;
    CopyProgress progress(report, total);
    for (AssetCopy& copy : *sources) {
        if (auto copied = copyFile(copy, assets / copy.name, progress); !copied) return std::unexpected(copied.error());
        // Only the bare name is stored, with no folder, so the record holds no path that the later
        // rename would make stale.
        stored.*copy.slot = QUrl(QString::fromStdString(copy.name));
    }

    ContentData record;
    record.contentType = ContentType::video;
    record.movieContent = std::move(stored);
    record.hasChanges = true;
    state.content = record;
    if (auto written = CorvaneDocument::write(state, partial); !written) return std::unexpected(written.error());
    // The state was written with the flag set; the record handed back has nothing left to save.
    record.hasChanges = false;
    return record;
}

} // namespace

std::expected<ContentData, CorvaneDocumentError> makeMoviePackage(const MovieContent& movie, DocumentState state,
                                                                  const MoviePackageProgress& progress)
{
    if (!state.documentUrl) {
        ContentData record;
        record.contentType = ContentType::video;
        record.movieContent = movie;
        for (const auto& [slot, kind] : copiedSlots) record.movieContent.value().*slot = std::nullopt;
        record.hasChanges = true;
        return record;
    }
    const fs::path package = *state.documentUrl;
    const fs::path partial = partialPackagePath(package);
    std::error_code ec;
    // A folder left by an earlier attempt would make create_directory() refuse. An error is not
    // looked at here, since a folder that stays shows up there.
    fs::remove_all(partial, ec);
    auto made = fillPartialPackage(movie, state, partial, progress);
    if (made) {
        // A failed move is turned into a failed result, so that the removal below covers it as
        // well.
        if (auto moved = movePartialPackage(partial, package); !moved) made = std::unexpected(moved.error());
    }
    if (!made) fs::remove_all(partial, ec);
    return made;
}

} // namespace corvane
