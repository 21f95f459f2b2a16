#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"

#include <QImage>

#include <optional>

namespace corvane {

// A logo stamped on a snapshot. An absent logo and a logo without a picture both mean no logo.
// The record starts with an image without a picture, but reading a text without a logo member
// leaves the logo absent.
struct LogoAttributes {
    std::optional<Image> logo = Image();
    Position position = Position::bottomCenter;
    Padding padding = Padding(10); // points from the canvas edges the position puts it against
    double scale = 1;              // multiple of the picture's own pixel size

    // Whether there is a logo picture to draw.
    bool hasLogoImage() const;
    // The logo picture, if any.
    std::optional<QImage> logoPicture() const;
};

DecodeStatus decodeValue(const Json& json, LogoAttributes& value);
Encoded encodeValue(const LogoAttributes& value);

} // namespace corvane
