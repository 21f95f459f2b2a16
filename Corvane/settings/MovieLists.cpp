#include "Corvane/settings/MovieLists.h"

#include "Corvane/settings/SettingsValueConversion.h"

namespace corvane {

MovieLists MovieLists::of(const MovieAttributes& movie)
{
    MovieLists lists;
    lists.effectsRead = movie.effects;
    lists.bubbleEffectsRead = movie.videoCommentAttributes.effects;
    lists.subtitlesRead = movie.subtitlesAttributes.subtitles;
    lists.effects = effectSettingsList(movie.effects);
    lists.bubbleEffects = effectSettingsList(movie.videoCommentAttributes.effects);
    lists.subtitles = std::make_shared<SubtitlesObject>();
    lists.subtitles->update(movie.subtitlesAttributes);
    lists.effectsMade = effectAttributesList(lists.effects);
    lists.bubbleEffectsMade = effectAttributesList(lists.bubbleEffects);
    lists.subtitlesMade = lists.subtitles->subtitlesAttributes().subtitles;
    return lists;
}

bool MovieLists::madeOf(const MovieAttributes& movie) const
{
    return subtitles && effectsRead.sharesWith(movie.effects) &&
           bubbleEffectsRead.sharesWith(movie.videoCommentAttributes.effects) &&
           subtitlesRead.sharesWith(movie.subtitlesAttributes.subtitles);
}

} // namespace corvane
