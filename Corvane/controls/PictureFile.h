#pragma once

#include <QImage>
#include <QUrl>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// Why a picture offered to an image well was not taken.
enum class ImageWellError {
    notLocalFile, // an address that is not a file on this machine: nothing is fetched
    unreadable,   // not a regular file that could be read
    notAPicture,  // the bytes do not decode as a picture
    tooLarge,     // a file or a picture larger than a settings value may hold
};

std::string errorDescription(ImageWellError error);
std::optional<std::string> errorFailureReason(ImageWellError error);

// The picture of a local file, read as a regular file of at most 256 MB and decoded within the
// picture limits: what an image well takes from a dropped file, and what a script's picture
// address gives. Nothing is fetched from elsewhere.
std::expected<QImage, ImageWellError> readPictureFile(const QUrl& url);

} // namespace corvane
