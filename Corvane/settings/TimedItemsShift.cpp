/*
 * Moves the start times of a record's timed items by one offset, going through the settings' time
 * form so that results match a move made in the settings object.
 */
#include "Corvane/settings/TimedItemsShift.h"

#include "Corvane/settings/SettingsTime.h"

namespace corvane {
namespace {

// As the settings object moves a start: over the times it holds, then back into the model's.
MediaTime shifted(const MediaTime& start, const RationalTime& offset)
{
    return modelTime(settingsTime(start) + offset);
}

template <class List>
void shiftStarts(List& items, const RationalTime& offset)
{
    for (auto& item : items) item.startTime = shifted(item.startTime, offset);
}

} // namespace

void shiftTimedItems(SnapshotSettings& settings, const RationalTime& offset)
{
    // A time that is not numeric may also carry the value 0, so both are tested. Returning here
    // also spares the starts a needless conversion there and back.
    if (offset.isNumeric() && offset.value == 0) return;
    if (settings.snapshotAttributes)
        for (AnnotationAttributes& annotation : settings.snapshotAttributes->annotationsAttributes.annotations)
            annotation.start = shifted(annotation.start, offset);
    // The annotations are already moved by now, so a record without a movie still gets its own
    // shifted.
    if (!settings.movieAttributes) return;
    MovieAttributes& movie = *settings.movieAttributes;
    shiftStarts(movie.effects, offset);
    shiftStarts(movie.videoCommentAttributes.effects, offset);
    shiftStarts(movie.subtitlesAttributes.subtitles, offset);
}

} // namespace corvane
