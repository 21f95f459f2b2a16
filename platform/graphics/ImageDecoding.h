#pragma once

#include <QByteArray>
#include <QImage>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// Why bytes gave no picture.
struct ImageDecodingError {
    enum class Code {
        notAPicture, // no image reader knows the bytes
        damaged,     // a PNG whose bytes are damaged or cut short
        tooLarge,    // more pixels than one raster may hold
    };

    Code code = Code::notAPicture;
    // What the PNG reader found wrong, for the log.
    std::string reason;
};

std::string errorDescription(const ImageDecodingError& error);
std::optional<std::string> errorFailureReason(const ImageDecodingError& error);

// The picture the bytes hold. PNGs are read with libpng's own reader, which hands its complaints
// about damaged files back instead of printing them on standard error (as it does under Qt's
// reader); other formats go through Qt's readers. A PNG comes as straight RGBA8888.
// Pictures more than one raster holds, or Qt's readers allocate, are tooLarge.
std::expected<QImage, ImageDecodingError> decodeImage(const QByteArray& bytes);

// A picture decoded no larger than it is shown, and the size it is stored at.
struct CoveringPicture {
    QImage picture;
    QSize storedSize;
};

// The smallest size, in the proportions of `stored`, that covers `shown`: `stored` itself when it
// is no larger, or when `shown` is empty.
QSize coveringSize(QSize stored, QSize shown);

// The picture the bytes hold at coveringSize() of its own size and `shown`: what a view of that
// size needs of it. A PNG is averaged a row at a time as it is read, so that its full size is
// never held (an interlaced one is read whole first); other formats are read at that size where
// their reader can. The same pictures are refused as by decodeImage.
std::expected<CoveringPicture, ImageDecodingError> decodeImageCovering(const QByteArray& bytes, QSize shown);

// Whether a picture of that size (as a reader announces it; an invalid size is not known) holds
// more pixels than one raster may, or than Qt's image readers allocate.
bool isOversizedPicture(QSize size);

// Lets Qt's image readers allocate one raster (maximumRasterArea at 4 bytes a pixel) instead of
// their default 128 MB, which refuses a 50-megapixel photo: a picture read from a file is then
// taken up to the same limit as one pasted, grabbed or read back. Called once at start, before
// any thread reads a picture; QT_IMAGEIO_MAXALLOC, when set, still wins.
void admitOneRasterInImageReaders();

} // namespace corvane
