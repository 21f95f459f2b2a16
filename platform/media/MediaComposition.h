#pragma once

#include "platform/media/CompositionError.h"
#include "platform/media/CompositionTrack.h"

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// A movie put together from ranges of media files: tracks with ids, each a run of segments on the
// composition's time line. Nothing is decoded here; readers follow sourcePosition() to the frames.
//
// A composition is a value: copies share nothing, so an immutable copy handed to a player or an
// exporter stays as it was while the original is edited. Pointers to tracks stay valid until a
// track is added or removed.
class MediaComposition {
public:
    // Adds an empty track. A preferred id of invalidTrackId takes the smallest free id; another
    // id is used as given, and refused when negative or in use.
    std::expected<CompositionTrack*, CompositionError> addTrack(MediaType mediaType,
                                                                TrackId preferredTrackId = invalidTrackId);
    // False when there was no such track.
    bool removeTrack(TrackId trackId);

    CompositionTrack* track(TrackId trackId);
    const CompositionTrack* track(TrackId trackId) const;
    // In the order they were added.
    const std::vector<CompositionTrack>& tracks() const { return tracks_; }
    std::vector<const CompositionTrack*> tracks(MediaType mediaType) const;

    // The end of the longest track; zero without tracks.
    RationalTime duration() const;

    // The same edit on every track; refused for all when refused for one. An empty range opened
    // where a track has already ended leaves that track as it is.
    std::expected<void, CompositionError> insertEmptyTimeRange(const TimeRange& range);
    std::expected<void, CompositionError> removeTimeRange(const TimeRange& range);

    // What to read for a track at a composition time; none without that track, in an empty
    // segment or outside the track.
    std::optional<SourcePosition> sourcePosition(TrackId trackId, const RationalTime& compositionTime) const;

    // A copy that nobody can change, to share between threads.
    std::shared_ptr<const MediaComposition> immutableCopy() const;

    bool operator==(const MediaComposition&) const = default;

private:
    std::vector<CompositionTrack> tracks_;
};

} // namespace corvane
