/*
 * Turns recorded pointer positions into a zoom window for each frame and maps that window onto the
 * whole frame. Data runs from the metadata through dwells() and insertMoves() into a list of
 * areas, from which zoomRect() picks the window for the local time; targetWindow() fits it to the
 * content and the frame's shape, and apply() adds the ramps. The list is rebuilt for each frame,
 * so transform_ is the only member that changes after construction. areasOfInterest() has to check
 * the metadata and the zoom factor before dwells(), which dereferences the one and divides by the
 * other.
 */
#include "CorvaneCore/composition/effects/FollowMouseEffect.h"

#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/imaging/RectangleGeometry.h"
#include "commons/logging/AppLogger.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace corvane {
namespace {

using AreaOfInterest = FollowMouseEffect::AreaOfInterest;
using AreaType = AreaOfInterest::AreaType;

// Half of a time, kept exact: an odd value doubles the time scale instead.
RationalTime exactHalf(const RationalTime& time)
{
    // The scale doubles only while the result still fits 32 bits: 4/10 becomes 2/10, and 3/10
    // becomes 3/20.
    if (time.value % 2 == 0 || time.timeScale > std::numeric_limits<std::int32_t>::max() / 2)
        return {time.value / 2, time.timeScale};
    return {time.value, time.timeScale * 2};
}

AreaOfInterest mouseArea(const RationalTime& start, const wren::Rect& window)
{
    AreaOfInterest area;
    area.areaType = AreaType::mouse;
    area.startTime = start;
    area.zoomRect = window;
    return area;
}

bool isTarget(const AreaOfInterest& area)
{
    return area.areaType == AreaType::mouse && area.duration >= FollowMouseEffect::minumumRequiredDuration;
}

std::optional<std::size_t> firstTarget(const std::vector<AreaOfInterest>& areas, std::size_t from)
{
    for (std::size_t i = from; i < areas.size(); ++i)
        if (isTarget(areas[i])) return i;
    return std::nullopt;
}

// The window of a move at the local time: its centre on the path, eased in and out
// exponentially, its size interpolated linearly.
wren::Rect moveWindow(const AreaOfInterest& area, const RationalTime& time)
{
    // zoomRect() gets here only for a time inside the area's half-open span, so the duration is
    // above zero and progress lies in [0, 1).
    const double progress = (time - area.startTime).seconds() / area.duration.seconds();
    const auto center = area.path->point(easingValue(EasingFunction::easeInOutExpo, progress));
    if (!center) return area.zoomRect;
    const wren::Rect sized = interpolate(EasingFunction::linear, area.fromRect, area.zoomRect, progress);
    return centeredRect(sized.size, *center);
}

} // namespace

std::string FollowMouseEffect::AreaOfInterest::description() const
{
    std::ostringstream text;
    text << "time:" << startTime.seconds() << ", duration:" << duration.seconds() << ", rect:(" << zoomRect.origin.x
         << ", " << zoomRect.origin.y << ", " << zoomRect.size.width << ", " << zoomRect.size.height << ")";
    return text.str();
}

FollowMouseEffect::FollowMouseEffect(EffectAttributes effectAttributes, std::shared_ptr<const Metadata> inputMetadata,
                                     const MediaSize& frameRenderSize, const RationalTime& recordingStart)
    : attributes(std::move(effectAttributes)), metadata(std::move(inputMetadata)), renderSize(frameRenderSize),
      movieStartTime(recordingStart)
{
}

double FollowMouseEffect::zoomFactor() const
{
    return attributes.floatValues.empty() ? 1.0 : attributes.floatValues.front();
}

// Walks the positions in the order given and opens a new dwell when one leaves the safe zone of
// the current window. With a 1920x1080 source and zoom 2 the window is 960x540 and its safe zone
// 480x270, so a pointer 200 to the side of the centre changes nothing while one 300 away starts
// another dwell. Windows may reach past the source here; targetWindow() moves them back in.
std::vector<AreaOfInterest> FollowMouseEffect::dwells(const wren::Rect& sourceRect) const
{
    // Recorded times count from the recording's first entry, composition times from the movie's start.
    const RationalTime start = movieStartTime + attributes.startTime.cmTime();
    const RationalTime duration = attributes.duration.cmTime();
    const double zoom = zoomFactor();
    const wren::Size windowSize{sourceRect.size.width / zoom, sourceRect.size.height / zoom};

    std::vector<AreaOfInterest> areas;
    wren::Rect current;
    for (const MousePosition& position : metadata->mousePositions({start, duration})) {
        // Recorded locations are frame pixels from the top-left corner.
        const wren::Point point{position.location.x, sourceRect.size.height - position.location.y};
        if (!areas.empty()) {
            const wren::Size safeSize{current.size.width * safeZoneRatio, current.size.height * safeZoneRatio};
            if (containsPoint(centeredRect(safeSize, current.center()), point)) continue;
        }
        const wren::Rect candidate = centeredRect(windowSize, point);
        // The first dwell starts at local time zero even if its position was recorded later, so
        // the beginning of the effect is covered too.
        const RationalTime relative = areas.empty() ? RationalTime::zero() : position.time - start;
        // A dwell's length is known only once the next one begins; setting it here makes the two
        // meet without a gap.
        if (!areas.empty()) areas.back().duration = relative - areas.back().startTime;
        areas.push_back(mouseArea(relative, candidate));
        current = candidate;
    }
    if (areas.empty()) return areas;

    // The last dwell lasts to the end, where a closing area of no length marks it.
    areas.back().duration = duration - areas.back().startTime;
    // Having no length, this area covers no time and cannot become a target in insertMoves(). It
    // also means that a non-empty result has at least two areas.
    areas.push_back(mouseArea(duration, areas.back().zoomRect));
    return areas;
}

// Take dwells A [0, 2), B [2, 2.2), C [2.2, 5) and the closing area at 5. B is too short to be a
// target, so it only adds its centre to the path from A to C and is erased. The gap of 0.2 s is
// 0.8 s below the minimum, so A ends 0.4 s earlier and C starts 0.4 s later: A [0, 1.6), move
// [1.6, 2.6), C [2.6, 5), closing area. Short dwells after the last target stay in the list.
void insertMoves(std::vector<AreaOfInterest>& areas)
{
    std::size_t from = 0;
    auto target = firstTarget(areas, 1);
    while (target) {
        // The route runs through the centres of the short dwells on the way, which go.
        Path path;
        path.moveTo(areas[from].zoomRect.center());
        for (std::size_t i = from + 1; i <= *target; ++i) path.lineTo(areas[i].zoomRect.center());
        // Has to follow the building of the path, which still reads these dwells. The target then
        // sits directly behind the area the move leaves.
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(from + 1),
                    areas.begin() + static_cast<std::ptrdiff_t>(*target));
        const std::size_t to = from + 1;

        const RationalTime gap = areas[to].startTime - areas[from].endTime();
        if (gap < FollowMouseEffect::minimumAnimationDuration) {
            const RationalTime share = exactHalf(FollowMouseEffect::minimumAnimationDuration - gap);
            areas[from].duration = areas[from].duration - share;
            areas[to].startTime = areas[to].startTime + share;
            // Shortened by as much as the start was delayed, so the target's end stays where it
            // was and still meets the next area.
            areas[to].duration = areas[to].duration - share;
        }

        AreaOfInterest move;
        move.areaType = AreaType::move;
        // Read after both shares are taken, so that the move fills exactly the space between the
        // two dwells.
        move.startTime = areas[from].endTime();
        move.duration = areas[to].startTime - move.startTime;
        move.fromRect = areas[from].zoomRect;
        move.zoomRect = areas[to].zoomRect;
        move.path = std::move(path);
        areas.insert(areas.begin() + static_cast<std::ptrdiff_t>(to), std::move(move));

        // The insertion pushed the target to to + 1. It is where the next move leaves from, and
        // the search resumes right behind it.
        from = to + 1;
        target = firstTarget(areas, to + 2);
    }
}

std::vector<AreaOfInterest> FollowMouseEffect::areasOfInterest(const wren::Rect& sourceRect) const
{
    const double zoom = zoomFactor();
    // The negated comparison refuses NaN along with zero and negative factors.
    if (!metadata || !(zoom > 0) || !std::isfinite(zoom)) return {};
    std::vector<AreaOfInterest> areas = dwells(sourceRect);
    insertMoves(areas);
    return areas;
}

wren::Rect FollowMouseEffect::zoomRect(const RationalTime& time, const std::vector<AreaOfInterest>& areas,
                                       const wren::Rect& defaultRect)
{
    if (areas.empty()) return defaultRect;
    if (areas.size() == 1) return areas.front().zoomRect;
    for (const AreaOfInterest& area : areas) {
        // The end is exclusive, so at a shared boundary the later area is chosen. Should spans
        // overlap, the one earlier in the list wins.
        if (!(area.startTime <= time && time < area.endTime())) continue;
        switch (area.areaType) {
        case AreaType::none: return defaultRect;
        case AreaType::mouse: return area.zoomRect;
        case AreaType::keyboardInput:
            wren::AppLogger::error("keyboardInput is not implemeted");
            return defaultRect;
        case AreaType::move: return area.path ? moveWindow(area, time) : area.zoomRect;
        }
    }
    return defaultRect;
}

wren::Rect FollowMouseEffect::targetWindow(const RationalTime& time, const EffectContext& context,
                                           const wren::Rect& frame) const
{
    const wren::Rect source = wrenRect(context.sourceRect);
    const wren::Rect content = wrenRect(context.contentRect);
    wren::Rect window = movedInside(zoomRect(time, areasOfInterest(source), source), source);

    if (source != content) {
        // Into the content rectangle, scaled uniformly by the widths.
        const double scale = content.size.width / source.size.width;
        const wren::Size size{window.size.width * scale, window.size.height * scale};
        // With a source 1920 wide and content 960 wide the scale is 0.5: a window 960 wide whose
        // centre lies 400 right of the source's middle becomes 480 wide, 200 right of the
        // content's middle.
        const wren::Point center{(window.midX() - source.midX()) * scale + content.midX(),
                                 (window.midY() - source.midY()) * scale + content.midY()};
        window = centeredRect(size, center);
    }
    const double frameRatio = frame.size.height > 0 ? frame.size.width / frame.size.height : 0;
    const double windowRatio = window.size.height > 0 ? window.size.width / window.size.height : 0;
    // The tolerance keeps mere rounding differences between the ratios from reshaping the window.
    if (std::fabs(frameRatio - windowRatio) > 0.0001) window = constrained(window.withAspectRatio(frameRatio), content);
    return window;
}

std::optional<GraphicsImage> FollowMouseEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    if (!metadata) return image;
    const double zoom = zoomFactor();
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        transform_ = AffineTransform{};
        return image;
    }

    const ImageRect extent = image.extent();
    const wren::Rect frame = wrenRect(extent);
    wren::Rect window = targetWindow(context.time, context, frame);

    // Eased in from the whole frame and back out to it, both ends with the enter curve.
    const RationalTime enter = attributes.enterDuration.cmTime();
    const RationalTime exit = attributes.exitDuration.cmTime();
    const RationalTime exitStart = attributes.duration.cmTime() - exit;
    // Enter is tested first, so if the ramps overlap, the exit ramp shows only once the enter
    // duration is over.
    if (context.time < enter)
        window = interpolate(attributes.enterTimingFunction, frame, window, phaseProgress(context.time, enter));
    else if (context.time >= exitStart)
        window = interpolate(attributes.enterTimingFunction, window, frame,
                             phaseProgress(context.time - exitStart, exit));

    const auto follow = windowTransform(window, frame);
    if (!follow) {
        // Without the reset, transform() would go on reporting the window of an earlier frame.
        transform_ = AffineTransform{};
        return image;
    }
    transform_ = *follow;
    return transformedFrame(image, transform_, context.cropAnimation ? std::optional(extent) : std::nullopt);
}

} // namespace corvane
