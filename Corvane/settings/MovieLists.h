#pragma once

#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"

#include <memory>
#include <span>

namespace corvane {

// An effects list in the form the settings object edits, the records it made, and the records it
// was made of (the made ones, or those read from a file that made it).
struct MadeEffects {
    SharedList<EffectAttributes> read;
    EffectSettingsList effects;
    SharedList<EffectAttributes> made;

    // Whether a record's list is a copy of one it was made of, or of the one it made.
    bool madeOf(const SharedList<EffectAttributes>& records) const
    {
        return !records.empty() && (read.sharesWith(records) || made.sharesWith(records));
    }
};

// A movie's long lists (its effects, the bubble's effects, the subtitles) in the forms the
// settings object edits, beside the records those forms make again. Made on any thread: a movie of
// a hundred thousand effects has them made away from the GUI thread before it is loaded.
struct MovieLists {
    // The lists they were made of.
    SharedList<EffectAttributes> effectsRead;
    SharedList<EffectAttributes> bubbleEffectsRead;
    SharedList<SubtitleAttributes> subtitlesRead;

    EffectSettingsList effects;
    EffectSettingsList bubbleEffects;
    std::shared_ptr<SubtitlesObject> subtitles;

    // What the forms make again: not always what was read (times are kept in 1/600 s, say).
    SharedList<EffectAttributes> effectsMade;
    SharedList<EffectAttributes> bubbleEffectsMade;
    SharedList<SubtitleAttributes> subtitlesMade;

    static MovieLists of(const MovieAttributes& movie);
    // The same, taking the effects list from `known` where one was made of the same records.
    static MovieLists of(const MovieAttributes& movie, std::span<const MadeEffects> known);
    // Whether they were made of these attributes' lists, as they stand.
    bool madeOf(const MovieAttributes& movie) const;
};

} // namespace corvane
