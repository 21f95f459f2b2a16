#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

// The picture of an image document. It is kept in the form it came in (the PNG bytes of a
// package, or a picture given by the user) and turned into the other form only when asked:
// listing documents decodes nothing, and setting a picture encodes nothing on the GUI thread.
// Immutable once made and shared between copies of a record; safe to read from any thread, each
// conversion runs at most once.
class DocumentImage {
public:
    static std::shared_ptr<const DocumentImage> fromPng(QByteArray png);
    // Bytes already decoded into that picture: both forms are kept.
    static std::shared_ptr<const DocumentImage> fromDecodedBytes(QByteArray bytes, QImage image);
    // None for a null picture.
    static std::shared_ptr<const DocumentImage> fromImage(QImage image);

    // The PNG bytes; none when the picture cannot be encoded.
    std::optional<QByteArray> pngData() const;
    // The picture; a null image when the bytes are no picture.
    QImage image() const;

private:
    struct Bytes {};
    struct Picture {};
    DocumentImage(Bytes, QByteArray bytes);
    DocumentImage(Picture, QImage image);
    DocumentImage(Bytes, QByteArray bytes, QImage image);

    // Exactly one of the two is given; the other is made at most once, on first use.
    const bool givenAsBytes;
    const QByteArray givenBytes;
    const QImage givenImage;

    mutable std::once_flag encodeOnce;
    mutable std::optional<QByteArray> encoded;
    mutable std::once_flag decodeOnce;
    mutable QImage decoded;
};

} // namespace corvane
