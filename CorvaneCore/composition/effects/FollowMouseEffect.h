#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/imaging/Path.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/MediaSize.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class Metadata;

// Zooms onto the recorded mouse pointer (by the first float value, 1 without one) and lets the
// zoom window travel after it. The pointer's recorded positions become areas of interest: dwells
// where the window holds still, joined by moves of at least a second. A pointer that stays within
// the middle of the current window moves nothing. The zoom is eased in from the whole frame over
// the enter duration and back out over the exit duration, both with the enter curve.
class FollowMouseEffect final : public EffectProtocol {
public:
    // A span of the effect's local time and the zoom window it shows.
    struct AreaOfInterest {
        enum class AreaType { none, mouse, keyboardInput, move };

        AreaType areaType = AreaType::none;
        RationalTime startTime = RationalTime::zero();
        RationalTime duration = RationalTime::zero(); // covers [start, start + duration)
        wren::Rect fromRect;                          // a move's window when it leaves
        wren::Rect zoomRect;                          // the window; a move's when it arrives
        std::optional<Path> path;                     // the route of a move's window centre

        RationalTime endTime() const { return startTime + duration; }
        // "time:<start s>, duration:<duration s>, rect:(x, y, width, height)"
        std::string description() const;
    };

    // A dwell is a move's target when it lasts at least this long.
    static constexpr RationalTime minumumRequiredDuration{1, 2};
    // The shortest move: shorter gaps between dwells take the difference from both of them.
    static constexpr RationalTime minimumAnimationDuration{1, 1};
    // The share of the window's size, about its centre, within which the pointer moves nothing.
    static constexpr double safeZoneRatio = 0.5;

    // The movie's start time is where composition time zero lies in the recording: a trimmed
    // movie follows the pointer of the stretch it shows.
    FollowMouseEffect(EffectAttributes attributes, std::shared_ptr<const Metadata> metadata,
                      const MediaSize& renderSize, const RationalTime& movieStartTime = RationalTime::zero());

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

    // The dwells and moves of the effect's time range for a source frame, rebuilt on every call.
    // Empty without metadata, without positions in the range or with a zoom factor that is not
    // above 0.
    std::vector<AreaOfInterest> areasOfInterest(const wren::Rect& sourceRect) const;
    // The window of the area at the local time; the fallback outside every area.
    static wren::Rect zoomRect(const RationalTime& time, const std::vector<AreaOfInterest>& areas,
                               const wren::Rect& defaultRect);

private:
    double zoomFactor() const;
    // The dwells at each position that leaves the safe zone, the last one lasting to the end.
    std::vector<AreaOfInterest> dwells(const wren::Rect& sourceRect) const;
    // The window for the local time, in the frame's coordinates, before the enter and exit ramps.
    wren::Rect targetWindow(const RationalTime& time, const EffectContext& context, const wren::Rect& frame) const;

    EffectAttributes attributes;
    std::shared_ptr<const Metadata> metadata;
    MediaSize renderSize; // kept as the compositor hands it; the effect does not read it
    RationalTime movieStartTime;
    AffineTransform transform_;
};

// Joins the dwells of the list by moves, in place: each dwell long enough to be a target is
// reached from the previous target (or the first area) by a move through the centres of the
// short dwells between them, which are dropped; a move shorter than the minimum takes the
// difference, half from each end.
void insertMoves(std::vector<FollowMouseEffect::AreaOfInterest>& areas);

} // namespace corvane
