#pragma once

#include "CorvaneCore/model/snapshot/LogoAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/Padding.h"
#include "commons/geometry/Geometry.h"
#include "platform/graphics/GraphicsGeometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The largest logo: a logo is never taller than its height (500) after scaling.
inline constexpr wren::Size maximumLogoSize = SnapshotAttributes::maximumLogoSize;

// The most pixels a snapshot's canvas may have (a gibibyte of RGBA): those of one raster, the
// limit a still's picture is also taken and read back within. A larger canvas, whether asked for
// by a size request or grown from the content, is refused by the renderers, never shrunk in
// silence.
inline constexpr double maximumCanvasArea = static_cast<double>(maximumRasterArea); // 2^28

// The parsed text of a size request ("w=1200,h=630", "r=1.91"): each value present or absent,
// and when present finite and above 0.
struct ImageSizeRequest {
    std::optional<double> ratio; // width ÷ height
    std::optional<double> width;
    std::optional<double> height;

    bool operator==(const ImageSizeRequest&) const = default;
};

// The geometry of one snapshot on its canvas (origin at the bottom left, y up, unrounded units):
// where the background, the window frame, the logo and the content lie.
struct Layout {
    wren::Rect backgroundImageRect; // the whole canvas, from (0, 0)
    wren::Rect intermediateRect;    // the window frame; without a size when there is no frame
    wren::Rect logoRect;            // without a size, at the content origin, when there is no logo
    wren::Rect contentRect;
    // The canvas size before a size request: content, room, frame, padding and logo band.
    wren::Size naturalSize;
    // Drawn through by the code bitmap around the frame and the text; the identity here.
    AffineTransform intermediateTransform;
    AffineTransform contentTransform;

    Layout() = default;

    // The layout of a content of the size with `room` (top, leading, bottom, trailing) around it.
    // An overlay with inner shapes sizes the content as its outer shape instead; without a window
    // frame the canvas grows to hold the rotated content. A size request other than the natural
    // size fits content and frame into the requested canvas, keeping their proportions.
    Layout(const SnapshotAttributes& attributes, wren::Size contentSize, const Padding& room);

    // The layout of a background of the size: with a background, the frame is inset by 20 on
    // every side; without one there is no background and the frame is the whole size.
    Layout(wren::Size size, const SnapshotAttributes& attributes);

    // The items of the text split at "," (empty items dropped, nothing trimmed), each lower-cased
    // and read as "r=", "w=" or "h=" and a number that is the whole rest of the item, read as
    // strtod reads it in the C locale. Items with another beginning, an unreadable number, or a
    // number that is zero, negative or not finite are ignored; the last valid item of a key
    // counts. No value when the text holds no item at all.
    static std::optional<ImageSizeRequest> parseImageSize(std::string_view text);

    // The canvas size for a size request text and the natural size of the snapshot: the natural
    // size when there is no request; given width and height win over the ratio. A side derived
    // through the ratio that is not finite and above 0 is never given (the ratio is then left
    // out). Large requests are kept as asked: the canvas limit is the renderers' to apply.
    static wren::Size requestedSize(const std::optional<std::string>& imageSize, wren::Size naturalSize);
    static wren::Size requestedSize(const SnapshotAttributes& attributes, wren::Size naturalSize)
    {
        return requestedSize(attributes.imageSize, naturalSize);
    }

    // The canvas in whole pixels: each side of backgroundImageRect rounded to the nearest whole
    // number, at least 1; (0, 0) when the canvas has no area. Renders snap to it, so that the
    // background covers every pixel of the picture.
    wren::Size pixelCanvasSize() const;
    // Whether the pixel canvas holds at most maximumCanvasArea pixels.
    bool fitsCanvasLimit() const;

    // The size of the logo picture at `scale` within the available width less the horizontal
    // padding: shrunk, keeping its proportions, when it is wider than that room or not lower
    // than maximumLogoSize.height. (0, 0) when the logo is absent or has no picture.
    static wren::Size logoSize(const std::optional<Image>& logo, double scale, const Padding& padding,
                               double availableWidth);
    static wren::Size logoSize(const LogoAttributes& logoAttributes, double availableWidth)
    {
        return logoSize(logoAttributes.logo, logoAttributes.scale, logoAttributes.padding, availableWidth);
    }
};

} // namespace corvane
