#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"

#include <QImage>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace corvane {

// A picture of the model (background picture, logo, overlay, cursor). An image may hold no
// picture; records that hold an optional image tell "absent" from "present without picture".
// Its JSON form is the base64 text of the picture's PNG encoding, or {} without picture.
struct Image {
    std::optional<QImage> picture; // a null QImage here counts as no picture

    Image() = default;
    // A null QImage gives an image without picture.
    explicit Image(QImage image);

    // Base64 PNG data, else a local file: URL of a picture (its first image), else no picture.
    // Nothing else is ever opened: an http: or https: URL, too, is no picture.
    static Image fromString(std::string_view text);

    bool hasPicture() const { return picture.has_value() && !picture->isNull(); }

    // The fewest bytes the PNG that a settings file holds of the picture can take, known without
    // encoding it: from the PNG it was read from and from its last encoding under a picture budget
    // (a settings file's). 0 when nothing is known. What is known holds for the pixels it was
    // learnt of only: a picture changed since, or another put in its place, is known of anew.
    std::size_t filePngBytesAtLeast() const;
    // Learns that of the picture as it is now; what is known already is never lowered. Copies of
    // the image learn it too, on any thread.
    void learnFilePngBytesAtLeast(std::size_t bytes) const;

private:
    struct KnownFilePng;
    std::shared_ptr<KnownFilePng> knownFilePng_; // shared by the copies; none before a picture is set
};

// A picture read as a view of some size shows it, with the size it is stored at.
struct ShownImage {
    Image image;
    QSize storedSize; // invalid without picture
};

// As Image::fromString, the picture read no larger than a view of `shown` pixels needs: the
// smallest size, in its proportions, that covers it (a larger one is never held whole while it is
// read). An empty `shown` reads it whole.
ShownImage shownImageFromString(std::string_view text, QSize shown);

// While one lives on a thread, images decoded there hold no picture, whatever their text: a
// record's other values are read and checked without the time and memory its pictures take (a
// large one decodes to hundreds of megabytes), and its pictures are decoded later, from the same
// stored tree, when they are wanted. Scopes nest.
class SkippedPictureDecoding {
public:
    SkippedPictureDecoding();
    ~SkippedPictureDecoding();
    SkippedPictureDecoding(const SkippedPictureDecoding&) = delete;
    SkippedPictureDecoding& operator=(const SkippedPictureDecoding&) = delete;

private:
    bool outer_;
};

// While one lives on a thread, images encoded there are not encoded: each writes {} and its
// pixels' bytes are counted. What a record's pictures would cost to encode, told without encoding
// them. Scopes nest; the innermost counts.
class UncodedPictureCount {
public:
    UncodedPictureCount();
    ~UncodedPictureCount();
    UncodedPictureCount(const UncodedPictureCount&) = delete;
    UncodedPictureCount& operator=(const UncodedPictureCount&) = delete;

    std::size_t bytes() const { return bytes_; }

private:
    friend Encoded encodeValue(const Image& value);
    UncodedPictureCount* outer_;
    std::size_t bytes_ = 0;
};

// The fewest bytes of the text a settings file holds of the image, its PNG in base64, known without
// encoding it; 0 when nothing is known, or it is absent or holds no picture.
std::size_t fileTextBytesAtLeast(const std::optional<Image>& image);

// Decoding never fails: a value that is not a text, or a text that gives no picture, reads as an
// image without picture. Encoding writes {} for an image without picture or one that cannot be
// PNG-encoded.
DecodeStatus decodeValue(const Json& json, Image& value);
Encoded encodeValue(const Image& value);

} // namespace corvane
