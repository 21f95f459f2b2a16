#pragma once

#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "platform/media/RationalTime.h"

#include <cstdint>

namespace corvane {

// The timed items of a movie's look (the movie's effects, the camera bubble's, the subtitles and
// the annotations) count from the trim's start. The trim mode, and a trim dropped for beginning
// past the movie's end, put them on the whole movie's clock and back: the editor and the export
// move them here alike, so that both place every item at the same time of the movie.

// The trim counts whole units of 1/600 s.
inline constexpr std::int32_t trimTimeScale = 600;

// A stored trim time as the editor holds it: truncated toward zero at its own scale, then rounded
// to the nearest 1/600 s, halves away from zero. A time without such a count (not finite, beyond
// 64 bits, a scale of zero or less) is 0.
RationalTime trimTime(const MediaTime& time);

// A start moved by the offset (media-time addition). A start without a number, or one whose sum
// has none (beyond 64 bits), is not moved; neither is anything by no offset.
RationalTime shiftedStart(const RationalTime& start, const RationalTime& offset);
// The same over the model's time, truncated toward zero at its own scale first.
MediaTime shiftedStart(const MediaTime& start, const RationalTime& offset);

// Every timed item of the look moved by the offset; their lengths, and the trim, stay. Either part
// may be missing. What the lists share with other looks is copied first; no offset copies nothing.
void shiftTimedItems(MovieAttributes* movie, SnapshotAttributes* snapshot, const RationalTime& offset);

} // namespace corvane
