/*
 * Finds the cursor picture recorded for a time and computes one transform that puts it on the
 * frame. cursorImage() takes the input state from the metadata, placement() scales the picture and
 * sets its hot spot on the mouse, and clickTransform() adds the shrinking of a click about that
 * same point. Recorded positions count downwards from the top, while the image coordinates here
 * count upwards, so both places that use the mouse flip its height.
 */
#include "CorvaneCore/composition/RecordedCursor.h"

#include "CorvaneCore/capture/Metadata.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace recordedcursor {

namespace {

bool hasArea(const wren::Size& size)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

bool isFinite(const AffineTransform& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) && std::isfinite(t.tx)
        && std::isfinite(t.ty);
}

} // namespace

std::optional<AffineTransform> placement(const ImageRect& pictureExtent, const wren::Size& cursorSize,
                                         const wren::Size& recordedSize, const wren::Point& hotSpot,
                                         const wren::Point& mouseLocation, const ImageRect& frame)
{
    const wren::Size picture{pictureExtent.width, pictureExtent.height};
    if (!hasArea(picture) || !hasArea(cursorSize) || !hasArea(recordedSize)) return std::nullopt;

    // The larger side of the picture takes the length of the same side of the cursor size; a
    // square picture takes its width.
    const double side = picture.height > picture.width ? cursorSize.height : cursorSize.width;
    // One divisor serves both sides, which keeps the picture's proportions. A 64 × 32 picture with
    // a cursor size of 32 × 48 has side 32 and k 2, so the target is 32 × 16 and the 48 plays no
    // part.
    const double k = std::max(picture.width, picture.height) / side;
    const wren::Size target{picture.width / k, picture.height / k};

    // The picture's lower-left corner relative to the hot spot, scaled from points to the target.
    const double left = -hotSpot.x * target.width / recordedSize.width;
    // The hot spot is measured from the top, hence the subtraction. With a hot spot at 4, a
    // recorded height of 16 and a target height of 32, this is (4 - 16) * 32 / 16 = -24: the
    // picture reaches 24 below the mouse and 8 above it.
    const double bottom = (hotSpot.y - recordedSize.height) * target.height / recordedSize.height;
    // The mouse location, flipped to the frame's bottom-left origin.
    const ImagePoint mouse{frame.minX() + mouseLocation.x, frame.minY() + frame.height - mouseLocation.y};

    // The picture is scaled about its centre, so half the target size is added back in the last
    // step to bring its lower-left corner to the mouse point plus (left, bottom).
    const AffineTransform transform =
        AffineTransform::translation(-(pictureExtent.minX() + picture.width / 2),
                                     -(pictureExtent.minY() + picture.height / 2))
            .then(AffineTransform::scale(target.width / picture.width, target.height / picture.height))
            .then(AffineTransform::translation(mouse.x + left + target.width / 2,
                                               mouse.y + bottom + target.height / 2));
    // The hot spot, the mouse and the frame are not tested on entry; a value of theirs that is not
    // finite shows up in the transform and is caught here.
    if (!isFinite(transform)) return std::nullopt;
    return transform;
}

double clickScale(const RationalTime& time, const TimeRange& clickRange)
{
    const RationalTime quarter{1, 4};
    const RationalTime& start = clickRange.start;
    // The time must not lie before the start: quarters would then be negative and the scale above
    // 1.
    if (!time.isNumeric() || !start.isNumeric() || time > start + clickAnimationDuration) return 1;
    const double quarters = (time - start).seconds() / quarter.seconds();
    // Both branches meet at 0.6 a quarter second in. At 0.125 s quarters is 0.5 and the scale 0.8;
    // at 0.375 s it is 1.5 and the scale 0.8 again.
    if (time <= start + quarter) return 1 - 0.4 * quarters;
    return 0.6 + 0.4 * (quarters - 1);
}

} // namespace recordedcursor

namespace {

// The scale of a click at the time about the pivot, the mouse point on the frame.
AffineTransform clickTransform(const Metadata& metadata, const RationalTime& time, const ImagePoint& pivot)
{
    const std::optional<ClickRange> click = metadata.clickRange(time);
    if (!click) return {};
    const double scale = recordedcursor::clickScale(time, click->range);
    return AffineTransform::translation(-pivot.x, -pivot.y)
        .then(AffineTransform::scale(scale, scale))
        .then(AffineTransform::translation(pivot.x, pivot.y));
}

} // namespace

std::optional<GraphicsImage> cursorImage(const Metadata& metadata, const RationalTime& metadataTime,
                                         const wren::Size& cursorSize, const ImageRect& frame)
{
    if (!metadataTime.isNumeric()) return std::nullopt;
    const std::optional<InputInfos> infos = metadata.inputInfos(metadataTime);
    if (!infos || !infos->cursorImage || infos->cursorImage->isNull()) return std::nullopt;

    const GraphicsImage picture = GraphicsImage::fromRaster(Raster::fromQImage(*infos->cursorImage));
    const std::optional<AffineTransform> placed = recordedcursor::placement(
        picture.extent(), cursorSize, infos->cursorSize, infos->cursorHotSpot, infos->mouseLocation, frame);
    if (!placed) return std::nullopt;
    // The same point as the mouse in placement(); with another one the cursor would slide off its
    // hot spot during a click. In a frame 1080 high starting at 0, a mouse at 100 from the top
    // gives 980.
    const ImagePoint pivot{frame.minX() + infos->mouseLocation.x,
                           frame.minY() + frame.height - infos->mouseLocation.y};
    // One resampling for the placement and the click together.
    return picture.transformed(placed->then(clickTransform(metadata, metadataTime, pivot)), true);
}

} // namespace corvane
