/*
 * Carries the movie's drawing data through the media layer's generic instruction and back: install
 * wraps it as the payload, and of recovers it on the render side. drawAlike compares two
 * instructions field by field, and effectTimes builds the time indexes on first use.
 */
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

#include "CorvaneCore/model/coding/StoredAlike.h"

namespace corvane {

VideoCompositionInstruction
CorvaneVideoCompositionInstruction::install(std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction)
{
    VideoCompositionInstruction installed;
    if (!instruction) return installed;
    // The range and the tracks are copied out before the pointer is moved into the payload, as the
    // pointer is null after the move. A null instruction has already returned as a default one
    // without payload.
    installed.timeRange = instruction->timeRange;
    installed.requiredSourceTrackIds = instruction->requiredSourceTrackIds;
    installed.payload = std::move(instruction);
    return installed;
}

const CorvaneVideoCompositionInstruction* CorvaneVideoCompositionInstruction::of(const VideoCompositionInstruction& instruction)
{
    // The pointer is borrowed from the payload, so it must not be used once the last owner of the
    // payload is gone.
    return dynamic_cast<const CorvaneVideoCompositionInstruction*>(instruction.payload.get());
}

bool CorvaneVideoCompositionInstruction::drawAlike(const CorvaneVideoCompositionInstruction& one,
                                                   const CorvaneVideoCompositionInstruction& other)
{
    // The attributes come last: they are compared in their stored form only when all the plain
    // fields already match.
    return one.mainVideoTrackId == other.mainVideoTrackId && one.videoCommentTrackId == other.videoCommentTrackId &&
           one.videoCommentFile == other.videoCommentFile && one.timeRange == other.timeRange &&
           one.requiredSourceTrackIds == other.requiredSourceTrackIds &&
           one.internalrenderSize == other.internalrenderSize && one.metadata == other.metadata &&
           one.applyEffects == other.applyEffects && storedAlike(one.movieAttributes, other.movieAttributes) &&
           storedAlike(one.snapshotAttributes, other.snapshotAttributes);
}

const CorvaneVideoCompositionInstruction::EffectTimes& CorvaneVideoCompositionInstruction::effectTimes() const
{
    // Render threads may ask at the same time: one builds the indexes while the others wait, and
    // all then read them without a lock. The attributes must be set before the first call, since
    // without them the indexes stay empty for good.
    std::call_once(effectTimes_->sorted, [this] {
        if (!movieAttributes) return;
        effectTimes_->movie = EffectTimeIndex(movieAttributes->effects);
        effectTimes_->videoComment = EffectTimeIndex(movieAttributes->videoCommentAttributes.effects);
        effectTimes_->subtitles = EffectTimeIndex(movieAttributes->subtitlesAttributes.subtitles);
    });
    return *effectTimes_;
}

} // namespace corvane
