/*
 * Builds the edited forms of a movie's effects, bubble effects and subtitles, and turns each form
 * straight back into records. Keeping both the lists read and the lists made lets madeOf() tell
 * later whether a movie still holds the lists read here.
 */
#include "Corvane/settings/MovieLists.h"

#include "Corvane/settings/SettingsValueConversion.h"

#include <algorithm>

namespace corvane {
namespace {

// The effects list of those records and what it makes again: one known already, or made now.
void makeEffects(const SharedList<EffectAttributes>& records, std::span<const MadeEffects> known,
                 EffectSettingsList& effects, SharedList<EffectAttributes>& made)
{
    const auto found = std::ranges::find_if(known, [&](const MadeEffects& list) { return list.madeOf(records); });
    if (found != known.end()) {
        // Copies the list of pointers, not the effects: the settings objects are shared with the
        // known entry, so an edit through one shows in the other.
        effects = found->effects;
        made = found->made;
        return;
    }
    effects = effectSettingsList(records);
    made = effectAttributesList(effects);
}

} // namespace

MovieLists MovieLists::of(const MovieAttributes& movie) { return of(movie, {}); }

MovieLists MovieLists::of(const MovieAttributes& movie, std::span<const MadeEffects> known)
{
    MovieLists lists;
    lists.effectsRead = movie.effects;
    lists.bubbleEffectsRead = movie.videoCommentAttributes.effects;
    lists.subtitlesRead = movie.subtitlesAttributes.subtitles;
    makeEffects(movie.effects, known, lists.effects, lists.effectsMade);
    // Gets no known lists, so the bubble's effects are always made anew.
    makeEffects(movie.videoCommentAttributes.effects, {}, lists.bubbleEffects, lists.bubbleEffectsMade);
    lists.subtitles = std::make_shared<SubtitlesObject>();
    lists.subtitles->update(movie.subtitlesAttributes);
    lists.subtitlesMade = lists.subtitles->subtitlesAttributes().subtitles;
    return lists;
}

bool MovieLists::madeOf(const MovieAttributes& movie) const
{
    // of() always sets the subtitles, so default-made lists match no movie.
    return subtitles && effectsRead.sharesWith(movie.effects) &&
           bubbleEffectsRead.sharesWith(movie.videoCommentAttributes.effects) &&
           subtitlesRead.sharesWith(movie.subtitlesAttributes.subtitles);
}

} // namespace corvane
