#pragma once

#include "platform/media/CompositionError.h"
#include "platform/media/CompositionSource.h"
#include "platform/media/MediaSize.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/TimeRange.h"
#include "platform/media/TrackId.h"

#include <expected>
#include <optional>
#include <vector>

namespace corvane {

// A stretch of a composition track: either a range of a source played at normal speed, or an
// empty stretch (no picture, silence).
struct CompositionTrackSegment {
    std::optional<CompositionSource> source; // none: an empty segment
    TimeRange sourceRange = TimeRange::invalid(); // invalid for an empty segment
    TimeRange targetRange;                         // where it plays in composition time

    bool isEmpty() const { return !source.has_value(); }
    bool operator==(const CompositionTrackSegment&) const = default;
};

// Which source to read, and at which time of it, for one composition time.
struct SourcePosition {
    CompositionSource source;
    RationalTime time;

    bool operator==(const SourcePosition&) const = default;
};

// One track of a composition: segments that follow each other without a gap from composition
// time zero. Edits keep that shape: inserting or removing a range moves every later segment by the
// range's length, and inserting past the end first fills the gap with an empty segment. Adjacent
// segments that continue each other (both empty, or the same source without a jump) are merged.
class CompositionTrack {
public:
    CompositionTrack(TrackId trackId, MediaType mediaType) : trackId_(trackId), mediaType_(mediaType) {}

    TrackId trackId() const { return trackId_; }
    MediaType mediaType() const { return mediaType_; }
    // The size of the pictures of a video track, as its source gives them; callers set it.
    MediaSize naturalSize() const { return naturalSize_; }
    void setNaturalSize(MediaSize size) { naturalSize_ = size; }

    const std::vector<CompositionTrackSegment>& segments() const { return segments_; }
    // From zero to the end of the last segment; the empty range at zero for a track without one.
    TimeRange timeRange() const;

    // Plays `sourceRange` of `source` from composition time `at`, moving what followed `at`
    // later by the range's length. An empty range changes nothing.
    std::expected<void, CompositionError> insertTimeRange(const TimeRange& sourceRange, const CompositionSource& source,
                                                          const RationalTime& at);
    // Opens an empty stretch at the range's start, moving what followed later by its length.
    std::expected<void, CompositionError> insertEmptyTimeRange(const TimeRange& range);
    // Cuts the range out and moves what followed earlier; the part of the range past the track's
    // end is ignored.
    std::expected<void, CompositionError> removeTimeRange(const TimeRange& range);

    // The segment playing at a composition time (start inclusive, end exclusive), or none.
    const CompositionTrackSegment* segment(const RationalTime& compositionTime) const;
    // The source and source time to read at a composition time; none in an empty segment or
    // outside the track.
    std::optional<SourcePosition> sourcePosition(const RationalTime& compositionTime) const;

    bool operator==(const CompositionTrack&) const = default;

private:
    TrackId trackId_;
    MediaType mediaType_;
    MediaSize naturalSize_;
    std::vector<CompositionTrackSegment> segments_;
};

} // namespace corvane
