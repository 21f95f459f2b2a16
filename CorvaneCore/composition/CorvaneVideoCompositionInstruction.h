#pragma once

#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/composition/EffectTimeIndex.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "platform/media/MediaSize.h"
#include "platform/media/VideoCompositionInstruction.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

// What the movie's compositor and its layers need to draw a frame, carried by the one
// instruction of the video composition. It is filled once, before the video composition is
// installed, and only read afterwards, by render threads without a lock. The attributes are
// copies: later changes of the document's settings do not reach an instruction already built.
struct CorvaneVideoCompositionInstruction final : InstructionPayload {
    std::optional<TrackId> mainVideoTrackId;
    std::optional<TrackId> videoCommentTrackId;
    // The camera movie the video comment track plays, whose face frames the bubble; empty when
    // not known (the bubble is then cropped around the centre).
    std::filesystem::path videoCommentFile;
    // The composition time the instruction covers.
    TimeRange timeRange = TimeRange::zero();
    // The tracks whose frames each request carries; none: every track.
    std::optional<std::vector<TrackId>> requiredSourceTrackIds = std::vector<TrackId>{};
    std::optional<SnapshotAttributes> snapshotAttributes;
    std::optional<MovieAttributes> movieAttributes;
    // The size, in pixels, in which a frame is laid out before the final scaling.
    MediaSize internalrenderSize;
    std::shared_ptr<const Metadata> metadata;
    bool applyEffects = true;

    // The composition's instruction carrying this one as its payload.
    static VideoCompositionInstruction install(std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction);
    // The payload of an instruction when it is one of these; null otherwise.
    static const CorvaneVideoCompositionInstruction* of(const VideoCompositionInstruction& instruction);
    // Whether the two draw the same frames: every field alike, the attributes as they are
    // stored (attributes that cannot be stored count as different), the metadata the same object.
    static bool drawAlike(const CorvaneVideoCompositionInstruction& one, const CorvaneVideoCompositionInstruction& other);

    // Which effects of the movie and of the camera bubble run, and which subtitles may show, at a
    // time: sorted out once, on the render thread of the first frame that asks, as the attributes
    // no longer change by then.
    const EffectTimeIndex& movieEffectTimes() const { return effectTimes().movie; }
    const EffectTimeIndex& videoCommentEffectTimes() const { return effectTimes().videoComment; }
    const EffectTimeIndex& subtitleTimes() const { return effectTimes().subtitles; }

private:
    struct EffectTimes {
        std::once_flag sorted;
        EffectTimeIndex movie;
        EffectTimeIndex videoComment;
        EffectTimeIndex subtitles;
    };
    const EffectTimes& effectTimes() const;

    std::unique_ptr<EffectTimes> effectTimes_ = std::make_unique<EffectTimes>();
};

} // namespace corvane
