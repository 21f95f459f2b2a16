/*
 * Sorts a file by its bytes, whatever its name says. readContent asks in a fixed order: a known
 * picture format, then the media probe, then UTF-8 text, and the first that applies decides. A
 * failure travels as a bare reason until readPastedMovieFile adds the path, and the two error
 * functions turn the pair into words for the user.
 */
#include "Corvane/main-view/PastedMovieFile.h"

#include "platform/graphics/ImageDecoding.h"
#include "platform/system/RegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringDecoder>
#include <QUrl>

#include <unistd.h>

namespace corvane {

namespace fs = std::filesystem;

namespace {

using Reason = PastedMovieFileError::Reason;

// A text larger than this is no snapshot anyone pastes: it is not read whole to find out.
constexpr qint64 largestText = qint64(64) << 20;

// The picture format the file's first bytes announce; empty for none.
QByteArray pictureFormat(const OpenRegularFile& opened)
{
    QByteArray head(4096, Qt::Uninitialized);
    // Reads at offset 0 without moving the descriptor's position. A failed read counts as no
    // picture, so the later checks still run.
    const ssize_t read = ::pread(opened.descriptor.get(), head.data(), size_t(head.size()), 0);
    if (read <= 0) return {};
    // The buffer starts uninitialized, so the part that was not read is cut off.
    head.truncate(read);
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

std::expected<SnapshotContent, Reason> readPicture(const fs::path& file)
{
    auto bytes = readRegularFile(file);
    if (!bytes)
        return std::unexpected(bytes.error() == RegularFileError::tooLarge ? Reason::tooLarge : Reason::unreadable);
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is asked for before read(), so an oversized picture is refused before its pixels
    // are decoded.
    if (isOversizedPicture(reader.size())) return std::unexpected(Reason::tooLarge);
    QImage image = reader.read();
    // A file that announces a picture but does not decode ends here; it is not tried as a movie or
    // a text.
    if (image.isNull()) return std::unexpected(Reason::notMovie);
    return SnapshotContent(std::move(image));
}

std::optional<QString> readText(const fs::path& file, qint64 size)
{
    if (size > largestText) return std::nullopt;
    // The limit is passed again because the file may have grown since its size was taken.
    const auto bytes = readRegularFile(file, largestText);
    // A nul is valid UTF-8, so the decoder would not refuse it.
    if (!bytes || bytes->contains('\0')) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::expected<SnapshotContent, Reason> readContent(const fs::path& file, const MediaTracksProbe& probe)
{
    const auto opened = openRegularFile(file);
    if (!opened) return std::unexpected(Reason::unreadable);
    if (opened->size == 0) return std::unexpected(Reason::empty);
    if (!pictureFormat(*opened).isEmpty()) return readPicture(file);
    // A null probe, or one that finds no media, leads on to the text check, as do tracks with
    // neither video nor audio.
    if (const auto tracks = probe ? probe(file) : std::nullopt) {
        if (tracks->video) {
            return SnapshotContent(MovieContent(QUrl::fromLocalFile(QString::fromStdString(file.string())),
                                                std::nullopt, std::nullopt, std::nullopt));
        }
        if (tracks->audio) return std::unexpected(Reason::soundOnly);
    }
    // A text over 64 MiB also ends as notMovie.
    if (auto text = readText(file, opened->size)) return SnapshotContent(std::move(*text));
    return std::unexpected(Reason::notMovie);
}

} // namespace

std::string errorDescription(const PastedMovieFileError& error)
{
    return "The file \u201C" + error.file.filename().string() + "\u201D could not be used.";
}

std::optional<std::string> errorFailureReason(const PastedMovieFileError& error)
{
    switch (error.reason) {
    case Reason::unreadable: return "It cannot be read.";
    case Reason::empty: return "It is empty.";
    case Reason::tooLarge: return "The picture is too large to be used.";
    case Reason::soundOnly: return "It holds sound only: a movie needs a picture.";
    case Reason::notMovie: return "It holds no movie, picture or text that can be read.";
    }
    return std::nullopt;
}

std::expected<SnapshotContent, PastedMovieFileError> readPastedMovieFile(const fs::path& file,
                                                                         const MediaTracksProbe& probe)
{
    auto content = readContent(file, probe);
    if (!content) return std::unexpected(PastedMovieFileError{file, content.error()});
    return std::move(*content);
}

} // namespace corvane
