/*
 * Looks up the instruction for a moment of the composition and checks that a video composition can
 * draw a given media composition. validate tests the cheap scalar settings first, then the
 * instructions' time ranges, then their tracks, and reports the first failure it meets. The lookup
 * does not depend on validate having run, but only the coverage that validate checks ensures that
 * each time within the duration finds an instruction.
 */
#include "platform/media/VideoComposition.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// NaN already fails the comparison; isfinite is what turns infinity away.
bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

// Walks the instructions in their stored order, without sorting, and moves coveredUntil to each
// end. For a duration of 5, [0,2) and [2,5) pass; a second start of 1 is an overlap and a start of
// 3 a gap.
std::expected<void, VideoCompositionError> validateCoverage(const std::vector<VideoCompositionInstruction>& instructions,
                                                            const RationalTime& duration)
{
    RationalTime coveredUntil = RationalTime::zero();
    for (const VideoCompositionInstruction& instruction : instructions) {
        const TimeRange& range = instruction.timeRange;
        if (!range.isValid() || !range.end().isNumeric())
            return std::unexpected(VideoCompositionError::invalidInstructionTimeRange);
        if (range.start < coveredUntil) return std::unexpected(VideoCompositionError::overlappingInstructions);
        if (range.start > coveredUntil) return std::unexpected(VideoCompositionError::uncoveredTimeRange);
        coveredUntil = range.end();
    }
    // Catches a missing tail, and an empty list when the duration is above zero. Instructions may
    // run past the duration.
    if (coveredUntil < duration) return std::unexpected(VideoCompositionError::uncoveredTimeRange);
    return {};
}

bool requiresOnlyKnownTracks(const VideoCompositionInstruction& instruction, const MediaComposition& composition)
{
    // No list means every track, so nothing can be unknown; an empty list passes too.
    if (!instruction.requiredSourceTrackIds) return true;
    return std::ranges::all_of(*instruction.requiredSourceTrackIds,
                               [&composition](TrackId trackId) { return composition.track(trackId) != nullptr; });
}

} // namespace

// Returns the first match of a linear search. The pointer leads into the instructions vector and
// is good only until that vector changes.
const VideoCompositionInstruction* VideoComposition::instruction(const RationalTime& compositionTime) const
{
    const auto found = std::ranges::find_if(instructions, [&compositionTime](const VideoCompositionInstruction& instruction) {
        return instruction.timeRange.contains(compositionTime);
    });
    return found == instructions.end() ? nullptr : &*found;
}

std::expected<void, VideoCompositionError> VideoComposition::validate(const MediaComposition& composition) const
{
    if (!isPositive(renderSize.width) || !isPositive(renderSize.height))
        return std::unexpected(VideoCompositionError::invalidRenderSize);
    if (!isPositive(renderScale)) return std::unexpected(VideoCompositionError::invalidRenderScale);
    if (!frameDuration.isNumeric() || frameDuration <= RationalTime::zero())
        return std::unexpected(VideoCompositionError::invalidFrameDuration);
    if (auto covered = validateCoverage(instructions, composition.duration()); !covered) return covered;
    for (const VideoCompositionInstruction& instruction : instructions)
        if (!requiresOnlyKnownTracks(instruction, composition))
            return std::unexpected(VideoCompositionError::unknownSourceTrack);
    return {};
}

} // namespace corvane
