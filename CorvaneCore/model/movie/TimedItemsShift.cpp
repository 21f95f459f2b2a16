/*
 * Moves the start times of a look's timed items by one offset and converts trim times to the
 * trim's scale. Single starts are moved by the shiftedStart overloads, and shiftTimedItems applies
 * them to the effects, subtitles and annotations.
 */
#include "CorvaneCore/model/movie/TimedItemsShift.h"

namespace corvane {
namespace {

// An offset without a number counts as none, so it can never spoil a start.
bool isNoOffset(const RationalTime& offset) { return !offset.isNumeric() || offset.value == 0; }

template <class List>
void shiftStarts(List& items, const RationalTime& offset)
{
    if (items.empty()) return; // an empty list stays unshared
    for (auto& item : items) item.startTime = shiftedStart(item.startTime, offset);
}

} // namespace

RationalTime trimTime(const MediaTime& time)
{
    const RationalTime converted = time.cmTime().convertScale(trimTimeScale);
    return converted.isNumeric() ? converted : RationalTime(0, trimTimeScale);
}

RationalTime shiftedStart(const RationalTime& start, const RationalTime& offset)
{
    if (isNoOffset(offset) || !start.isNumeric()) return start;
    // The sum is not clamped: a negative offset may put a start below zero.
    const RationalTime moved = start + offset;
    return moved.isNumeric() ? moved : start;
}

MediaTime shiftedStart(const MediaTime& start, const RationalTime& offset)
{
    // Returning before the conversion keeps a fractional count intact, which cmTime would
    // truncate.
    if (isNoOffset(offset)) return start;
    const RationalTime moved = shiftedStart(start.cmTime(), offset);
    if (!moved.isNumeric()) return start;
    return {static_cast<double>(moved.value), moved.timeScale};
}

void shiftTimedItems(MovieAttributes* movie, SnapshotAttributes* snapshot, const RationalTime& offset)
{
    // Leaving here matters because walking the lists for writing already copies what they share.
    if (isNoOffset(offset)) return;
    if (movie) {
        shiftStarts(movie->effects, offset);
        shiftStarts(movie->videoCommentAttributes.effects, offset);
        shiftStarts(movie->subtitlesAttributes.subtitles, offset);
    }
    if (snapshot) {
        auto& annotations = snapshot->annotationsAttributes.annotations;
        for (AnnotationAttributes& annotation : annotations) annotation.start = shiftedStart(annotation.start, offset);
    }
}

} // namespace corvane
