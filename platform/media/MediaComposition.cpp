/*
 * Keeps the tracks of a composition in one vector and finds them by a linear search over their
 * ids, which addTrack() keeps unique. An edit of a time range is made on a copy of that vector,
 * which takes its place only once no track has refused, so a failed edit changes nothing. Source
 * positions are worked out by the track that the id leads to.
 */
#include "platform/media/MediaComposition.h"

#include <algorithm>

namespace corvane {
namespace {

// Takes the vector as const or not, so removeTrack() and both track() overloads share one search;
// the iterator is const exactly when the vector is.
template <typename Tracks>
auto findTrack(Tracks& tracks, TrackId trackId)
{
    return std::ranges::find_if(tracks, [trackId](const CompositionTrack& track) { return track.trackId() == trackId; });
}

} // namespace

std::expected<CompositionTrack*, CompositionError> MediaComposition::addTrack(MediaType mediaType, TrackId preferredTrackId)
{
    if (preferredTrackId < invalidTrackId) return std::unexpected(CompositionError::negativeTrackId);
    TrackId trackId = preferredTrackId;
    if (trackId == invalidTrackId) {
        // With ids 1, 2 and 4 taken the search stops at 3, so an id that removeTrack() freed can
        // be handed out again.
        trackId = 1;
        while (track(trackId)) ++trackId; // ends: fewer tracks than ids
    } else if (track(trackId)) {
        return std::unexpected(CompositionError::trackIdInUse);
    }
    return &tracks_.emplace_back(trackId, mediaType);
}

bool MediaComposition::removeTrack(TrackId trackId)
{
    const auto found = findTrack(tracks_, trackId);
    if (found == tracks_.end()) return false;
    tracks_.erase(found);
    return true;
}

CompositionTrack* MediaComposition::track(TrackId trackId)
{
    const auto found = findTrack(tracks_, trackId);
    return found == tracks_.end() ? nullptr : &*found;
}

const CompositionTrack* MediaComposition::track(TrackId trackId) const
{
    const auto found = findTrack(tracks_, trackId);
    return found == tracks_.end() ? nullptr : &*found;
}

std::vector<const CompositionTrack*> MediaComposition::tracks(MediaType mediaType) const
{
    std::vector<const CompositionTrack*> matching;
    for (const CompositionTrack& track : tracks_)
        if (track.mediaType() == mediaType) matching.push_back(&track);
    return matching;
}

RationalTime MediaComposition::duration() const
{
    RationalTime longest = RationalTime::zero();
    // Tracks that end at 5 s and 8 s give 8 s, whatever their order.
    for (const CompositionTrack& track : tracks_) longest = std::max(longest, track.timeRange().end());
    return longest;
}

std::expected<void, CompositionError> MediaComposition::insertEmptyTimeRange(const TimeRange& range)
{
    if (!range.isValid()) return std::unexpected(CompositionError::invalidTimeRange);
    // If the third track refuses, the first two have changed only in this copy, and returning
    // early leaves tracks_ as it was.
    std::vector<CompositionTrack> edited = tracks_;
    for (CompositionTrack& track : edited) {
        // A track that has ended by then has nothing to move.
        if (track.timeRange().end() <= range.start) continue;
        if (auto inserted = track.insertEmptyTimeRange(range); !inserted) return inserted;
    }
    tracks_ = std::move(edited);
    return {};
}

std::expected<void, CompositionError> MediaComposition::removeTimeRange(const TimeRange& range)
{
    std::vector<CompositionTrack> edited = tracks_;
    for (CompositionTrack& track : edited)
        if (auto removed = track.removeTimeRange(range); !removed) return removed;
    tracks_ = std::move(edited);
    return {};
}

std::optional<SourcePosition> MediaComposition::sourcePosition(TrackId trackId, const RationalTime& compositionTime) const
{
    const CompositionTrack* found = track(trackId);
    return found ? found->sourcePosition(compositionTime) : std::nullopt;
}

std::shared_ptr<const MediaComposition> MediaComposition::immutableCopy() const
{
    return std::make_shared<const MediaComposition>(*this);
}

} // namespace corvane
