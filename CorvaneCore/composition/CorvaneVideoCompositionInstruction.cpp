#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

namespace corvane {
namespace {

// Values compared as they are stored: the stored form is what a frame is drawn from.
template <typename Value> bool storedAlike(const std::optional<Value>& one, const std::optional<Value>& other)
{
    if (one.has_value() != other.has_value()) return false;
    if (!one) return true;
    const Encoded first = encodeValue(*one);
    const Encoded second = encodeValue(*other);
    return first && second && *first == *second;
}

} // namespace

VideoCompositionInstruction
CorvaneVideoCompositionInstruction::install(std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction)
{
    VideoCompositionInstruction installed;
    if (!instruction) return installed;
    installed.timeRange = instruction->timeRange;
    installed.requiredSourceTrackIds = instruction->requiredSourceTrackIds;
    installed.payload = std::move(instruction);
    return installed;
}

const CorvaneVideoCompositionInstruction* CorvaneVideoCompositionInstruction::of(const VideoCompositionInstruction& instruction)
{
    return dynamic_cast<const CorvaneVideoCompositionInstruction*>(instruction.payload.get());
}

bool CorvaneVideoCompositionInstruction::drawAlike(const CorvaneVideoCompositionInstruction& one,
                                                   const CorvaneVideoCompositionInstruction& other)
{
    return one.mainVideoTrackId == other.mainVideoTrackId && one.videoCommentTrackId == other.videoCommentTrackId &&
           one.videoCommentFile == other.videoCommentFile && one.timeRange == other.timeRange &&
           one.requiredSourceTrackIds == other.requiredSourceTrackIds &&
           one.internalrenderSize == other.internalrenderSize && one.metadata == other.metadata &&
           one.applyEffects == other.applyEffects && storedAlike(one.snapshotAttributes, other.snapshotAttributes) &&
           storedAlike(one.movieAttributes, other.movieAttributes);
}

const CorvaneVideoCompositionInstruction::EffectTimes& CorvaneVideoCompositionInstruction::effectTimes() const
{
    std::call_once(effectTimes_->sorted, [this] {
        if (!movieAttributes) return;
        effectTimes_->movie = EffectTimeIndex(movieAttributes->effects);
        effectTimes_->videoComment = EffectTimeIndex(movieAttributes->videoCommentAttributes.effects);
        effectTimes_->subtitles = EffectTimeIndex(movieAttributes->subtitlesAttributes.subtitles);
    });
    return *effectTimes_;
}

} // namespace corvane
