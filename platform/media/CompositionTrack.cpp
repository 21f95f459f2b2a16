/*
 * Edits and searches a track kept as a list of segments that starts at zero and runs without gaps
 * or overlaps, with stretches of no media held as empty segments. Each edit works on a copy: it
 * splits segments at the edit points, inserts or erases whole segments, shifts what follows, and
 * merges neighbours that continue each other. The copy replaces segments_ only at the end, so a
 * refused edit leaves the track as it was. Lookups rely on the resulting order.
 */
#include "platform/media/CompositionTrack.h"

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

using Segments = std::vector<CompositionTrackSegment>;

RationalTime endOf(const Segments& segments)
{
    // The last segment ends latest because the list is in time order; a track without segments
    // ends at zero.
    return segments.empty() ? RationalTime::zero() : segments.back().targetRange.end();
}

// A range an edit can work with: numeric, not before zero, and with an end that fits 64 bits.
bool isUsableRange(const TimeRange& range)
{
    return range.isValid() && range.start >= RationalTime::zero() && range.end().isNumeric();
}

// Every time of the edited track is still a number (a shift may have run past 64 bits).
bool isNumeric(const Segments& segments)
{
    return std::ranges::all_of(segments, [](const CompositionTrackSegment& segment) {
        return segment.targetRange.isValid() && segment.targetRange.end().isNumeric();
    });
}

// Fills the gap before an edit that lies past the end, which keeps the list free of holes. On a
// track ending at 10, a time of 12 adds an empty segment from 10 to 12; a time of 10 or less adds
// nothing.
void appendEmptyUpTo(Segments& segments, const RationalTime& time)
{
    const RationalTime end = endOf(segments);
    if (end < time) segments.push_back({std::nullopt, TimeRange::invalid(), TimeRange::fromStartEnd(end, time)});
}

// Splits the segment that `time` falls strictly inside, and returns the index of the first segment
// that starts at or after `time`.
std::size_t splitAt(Segments& segments, const RationalTime& time)
{
    // With one segment at 0 to 10 playing source 20 to 30, a split at 4 leaves 0 to 4 playing 20
    // to 24, adds 4 to 10 playing 24 to 30, and returns 1.
    for (std::size_t index = 0; index < segments.size(); ++index) {
        CompositionTrackSegment& segment = segments[index];
        // A time on a boundary returns here without splitting, so no segment of zero length
        // arises.
        if (segment.targetRange.start >= time) return index;
        if (time >= segment.targetRange.end()) continue;
        const RationalTime offset = time - segment.targetRange.start;
        // The tail is copied and its ranges set while the segment still has its full length;
        // shortening the segment first would move the ends that the tail is computed from.
        CompositionTrackSegment tail = segment;
        tail.targetRange = TimeRange::fromStartEnd(time, segment.targetRange.end());
        segment.targetRange.duration = offset;
        if (!segment.isEmpty()) {
            tail.sourceRange = TimeRange::fromStartEnd(segment.sourceRange.start + offset, segment.sourceRange.end());
            segment.sourceRange.duration = offset;
        }
        // The insertion may reallocate the list, so the segment reference must not be used after
        // it.
        segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index) + 1, tail);
        return index + 1;
    }
    return segments.size();
}

// Moves segments on the track only; the source ranges stay, so the same media plays earlier or
// later. A negative delta closes a gap.
void shiftFrom(Segments& segments, std::size_t first, const RationalTime& delta)
{
    for (std::size_t index = first; index < segments.size(); ++index)
        segments[index].targetRange.start = segments[index].targetRange.start + delta;
}

// Expects segments that already touch on the track, so only the source side is compared. Two empty
// segments continue each other, an empty one and a filled one do not.
bool continues(const CompositionTrackSegment& before, const CompositionTrackSegment& after)
{
    if (before.isEmpty() || after.isEmpty()) return before.isEmpty() && after.isEmpty();
    return before.source == after.source && before.sourceRange.end() == after.sourceRange.start;
}

// Undoes splits that an edit left without effect and joins media inserted piece by piece: source 0
// to 4 followed by 4 to 10 of the same source becomes one segment of 0 to 10.
void mergeContinuations(Segments& segments)
{
    Segments merged;
    for (CompositionTrackSegment& segment : segments) {
        if (!merged.empty() && continues(merged.back(), segment)) {
            CompositionTrackSegment& last = merged.back();
            last.targetRange.duration = last.targetRange.duration + segment.targetRange.duration;
            // An empty segment has an invalid source range, which is left untouched.
            if (!last.isEmpty()) last.sourceRange.duration = last.sourceRange.duration + segment.sourceRange.duration;
        } else {
            merged.push_back(std::move(segment));
        }
    }
    segments = std::move(merged);
}

bool liesInSource(const TimeRange& range, const CompositionSource& source)
{
    // Without a known range there is nothing to check against, so any range passes.
    if (!source.timeRange.isValid()) return true;
    return range.start >= source.timeRange.start && range.end() <= source.timeRange.end();
}

} // namespace

TimeRange CompositionTrack::timeRange() const
{
    return {RationalTime::zero(), endOf(segments_)};
}

// Inserting pushes later media back and overwrites nothing. Putting 5 seconds at 4 into a track
// with one segment from 0 to 10 gives segments at 0 to 4, 4 to 9 and 9 to 15.
std::expected<void, CompositionError>
CompositionTrack::insertTimeRange(const TimeRange& sourceRange, const CompositionSource& source, const RationalTime& at)
{
    if (!sourceRange.isValid() || !sourceRange.end().isNumeric()) return std::unexpected(CompositionError::invalidTimeRange);
    if (!at.isNumeric() || at < RationalTime::zero()) return std::unexpected(CompositionError::invalidInsertionTime);
    if (!liesInSource(sourceRange, source)) return std::unexpected(CompositionError::outsideSourceRange);
    // Comes after the checks, so an empty range with a bad time or source is still reported as an
    // error.
    if (sourceRange.isEmpty()) return {};

    Segments edited = segments_;
    // At most one of these two steps changes the list: the time lies either past the end, where a
    // gap is filled, or within the track, where a segment may be split.
    appendEmptyUpTo(edited, at);
    const std::size_t index = splitAt(edited, at);
    shiftFrom(edited, index, sourceRange.duration);
    edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(index),
                  {source, sourceRange, TimeRange{at, sourceRange.duration}});
    // The shift can push the last segments beyond what a time can hold; this is found on the copy,
    // before segments_ changes.
    if (!isNumeric(edited)) return std::unexpected(CompositionError::invalidTimeRange);
    mergeContinuations(edited);
    segments_ = std::move(edited);
    return {};
}

std::expected<void, CompositionError> CompositionTrack::insertEmptyTimeRange(const TimeRange& range)
{
    if (!isUsableRange(range)) return std::unexpected(CompositionError::invalidTimeRange);
    if (range.isEmpty()) return {};

    Segments edited = segments_;
    appendEmptyUpTo(edited, range.start);
    const std::size_t index = splitAt(edited, range.start);
    shiftFrom(edited, index, range.duration);
    edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(index), {std::nullopt, TimeRange::invalid(), range});
    if (!isNumeric(edited)) return std::unexpected(CompositionError::invalidTimeRange);
    // On a track ending at 10, an empty range from 12 to 15 first adds a filler from 10 to 12;
    // merging turns the two into one empty segment from 10 to 15.
    mergeContinuations(edited);
    segments_ = std::move(edited);
    return {};
}

std::expected<void, CompositionError> CompositionTrack::removeTimeRange(const TimeRange& range)
{
    if (!isUsableRange(range)) return std::unexpected(CompositionError::invalidTimeRange);
    // Cuts the range off at the track's end, so removing 8 to 20 from a track of 10 shifts by 2
    // and not by 12. A range starting at or past the end changes nothing.
    const RationalTime cutEnd = std::min(range.end(), endOf(segments_));
    if (range.isEmpty() || range.start >= cutEnd) return {};

    Segments edited = segments_;
    const std::size_t first = splitAt(edited, range.start);
    // The index in first survives this split, because cutEnd lies after range.start and any new
    // segment goes in behind first. Cutting 3 to 5 out of a single segment from 0 to 10 gives
    // indices 1 and 2; the rest, 5 to 10, then moves to 3 to 8.
    const std::size_t last = splitAt(edited, cutEnd);
    edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(first), edited.begin() + static_cast<std::ptrdiff_t>(last));
    shiftFrom(edited, first, RationalTime::zero() - (cutEnd - range.start));
    mergeContinuations(edited);
    segments_ = std::move(edited);
    return {};
}

const CompositionTrackSegment* CompositionTrack::segment(const RationalTime& compositionTime) const
{
    if (!compositionTime.isNumeric()) return nullptr;
    // The last segment that starts at or before the time.
    const auto after = std::ranges::upper_bound(segments_, compositionTime, std::less<>{},
                                                [](const CompositionTrackSegment& segment) { return segment.targetRange.start; });
    // Every segment starts after the time, or there are none.
    if (after == segments_.begin()) return nullptr;
    const CompositionTrackSegment& candidate = *std::prev(after);
    // The search looks at starts only, so this check turns away a time beyond the end of the last
    // segment.
    return candidate.targetRange.contains(compositionTime) ? &candidate : nullptr;
}

std::optional<SourcePosition> CompositionTrack::sourcePosition(const RationalTime& compositionTime) const
{
    const CompositionTrackSegment* found = segment(compositionTime);
    if (!found || found->isEmpty()) return std::nullopt;
    // The offset into the segment carries over to the source: a segment at 10 to 15 playing source
    // 3 to 8 maps time 12 to source time 5.
    return SourcePosition{*found->source, found->sourceRange.start + (compositionTime - found->targetRange.start)};
}

} // namespace corvane
