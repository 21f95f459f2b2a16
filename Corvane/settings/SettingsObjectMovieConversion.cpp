// The movie side of the settings object (main video, effects, cursor, camera bubble, times,
// subtitles, keys pressed), the animation of a snapshot and the annotations.
#include "Corvane/settings/OptionLists.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SettingsTime.h"
#include "Corvane/settings/SettingsValueConversion.h"
#include "CorvaneCore/model/movie/TimedItemsShift.h"

namespace corvane {
namespace {

// A stored trim time as the whole count of 1/600 s that the object holds (trimTime()).
qint64 movieUnits(const MediaTime& time) { return trimTime(time).value; }

MediaTime movieTime(qint64 units)
{
    return {static_cast<double>(units), trimTimeScale};
}

template <TextEnum E>
E caseOf(const QString& text, E fallback)
{
    return fromText<E>(text.toStdString()).value_or(fallback);
}

template <TextEnum E>
QString textOf(E value)
{
    return QString::fromUtf8(toText(value));
}

} // namespace

void SettingsObject::shiftRecordItems(SnapshotSettings& settings, const RationalTime& offset)
{
    MovieAttributes* movie = settings.movieAttributes ? &*settings.movieAttributes : nullptr;
    SnapshotAttributes* snapshot = settings.snapshotAttributes ? &*settings.snapshotAttributes : nullptr;
    corvane::shiftTimedItems(movie, snapshot, offset);
}

MovieAttributes SettingsObject::movieAttributes() const
{
    MovieAttributes movie = appliedMovieAttributes_;
    movie.keepMainAudioTrack = movieKeepOriginalAudio_;
    movie.showVideoComment = showVideoComment_;
    movie.cropAnimation = movieCropAnimation_;

    VideoCommentAttributes& bubble = movie.videoCommentAttributes;
    const auto& borderTypes = videoCommentBorderTypes();
    bubble.borderType = keptVideoCommentBorderType_.value_or(borderTypes[validIndex(videoCommentBorderType_, borderTypes.size())]);
    bubble.borderAttributes.color = Color(videoCommentBorderColor_);
    bubble.borderAttributes.width = videoCommentBorderWidth_;
    bubble.size = {videoCommentSize_, videoCommentSize_};
    bubble.zoom = videoCommentZoom_;
    bubble.padding = Padding(videoCommentPadding_);
    bubble.position = allPositions()[validIndex(videoCommentPosition_, allPositions().size())];
    bubble.effects = effectsMade(videoCommentEffetcs_, bubbleEffectsMade_);

    movie.effects = effectsMade(movieEffects_, effectsMade_);
    movie.cursorAttributes.size = {movieCursorSize_, movieCursorSize_};
    movie.startTime = movieTime(startTime_);
    movie.endTime = movieTime(endTime_);

    movie.hasSubstitles = hasSubstitles_;
    SubtitlesAttributes& subtitles = movie.subtitlesAttributes;
    subtitles = SubtitlesAttributes();
    subtitles.subtitles = subtitlesMade();
    subtitles.defaultFont.name = subtitlesFontName_.toStdString();
    subtitles.defaultFont.size = subtitlesAbsoluteFontSize_;
    subtitles.defaultFont.color = Color(subtitlesColor_);
    subtitles.padding = Padding(subtitlesPadding_);
    subtitles.margin = Padding(subtitlesMargin_);
    subtitles.position = caseOf(subtitlesPosition_, Position::bottomCenter);
    subtitles.backgroundType = caseOf(subtitlesBackgroundType_, SubtitlesAttributes::BackgroundType::none);
    subtitles.backgroundColor = Color(subtitlesBackgroundColor_);
    subtitles.backgroundBlurValue = subtitlesBackgroundBlur_;

    HotKeyAttributes& hotKeys = movie.hotKeyAttributes;
    hotKeys.showHotKey = showHotKeys_;
    hotKeys.padding = Padding(hotKeysPadding_);
    hotKeys.position = caseOf(hotKeysPosition_, Position::bottomCenter);
    hotKeys.scale = hotKeysScale_;
    hotKeys.keyTheme = caseOf(hotKeysTheme_, HotKeyAttributes::KeyTheme::gray);
    return movie;
}

SettingsObject::Trim SettingsObject::trimOf(const SnapshotSettings& settings)
{
    const MovieAttributes noMovie;
    const MovieAttributes& movie = settings.movieAttributes ? *settings.movieAttributes : noMovie;
    return {movieUnits(movie.startTime), movieUnits(movie.endTime)};
}

SnapshotSettings SettingsObject::withOwnTrim(SnapshotSettings settings) const
{
    const Trim stored = trimOf(settings);
    if (stored == trim()) return settings;
    shiftRecordItems(settings, RationalTime(stored.start - startTime_, trimTimeScale));
    MovieAttributes& movie = settings.movieAttributes ? *settings.movieAttributes : settings.movieAttributes.emplace();
    movie.startTime = movieTime(startTime_);
    movie.endTime = movieTime(endTime_);
    return settings;
}

SharedList<EffectAttributes> SettingsObject::effectsMade(const EffectSettingsList& effects,
                                                        Made<EffectSettingsList, SharedList<EffectAttributes>>& made) const
{
    // Entries kept from the list last made keep their records: an edit of one entry of a hundred
    // thousand converts that one. Entries are changed in place only by shiftTimedItems, which
    // forgets what was made.
    if (!made.of.isSharedWith(effects)) {
        made = {effects, effectAttributesList(effects, made.of, made.made)};
        if (&made == &effectsMade_) keepMadeEffects(made.made, made);
    }
    return made.made;
}

void SettingsObject::keepMadeEffects(const SharedList<EffectAttributes>& read,
                                     const Made<EffectSettingsList, SharedList<EffectAttributes>>& made) const
{
    // An empty list is made at once, and its records would pass for any other empty one's.
    if (made.of.isEmpty() || read.empty()) return;
    std::erase_if(effectsMadeLately_, [&](const MadeEffects& kept) { return kept.effects.isSharedWith(made.of); });
    effectsMadeLately_.insert(effectsMadeLately_.begin(), MadeEffects{read, made.of, made.made});
    if (effectsMadeLately_.size() > effectsListsKept) effectsMadeLately_.resize(effectsListsKept);
}

SharedList<SubtitleAttributes> SettingsObject::subtitlesMade() const
{
    if (!subtitles_) return {};
    if (subtitlesMade_.of != subtitles_) subtitlesMade_ = {subtitles_, subtitles_->subtitlesAttributes().subtitles};
    return subtitlesMade_.made;
}

void SettingsObject::apply(const MovieAttributes& attributes) { apply(attributes, MovieLists()); }

void SettingsObject::apply(const MovieAttributes& attributes, MovieLists lists)
{
    if (!lists.madeOf(attributes)) lists = MovieLists::of(attributes);
    enterObserverBracket();
    appliedMovieAttributes_ = attributes;
    // The lists are the properties' own; a movie of a hundred thousand effects would otherwise be
    // copied again with every record made.
    appliedMovieAttributes_.effects = {};
    appliedMovieAttributes_.subtitlesAttributes.subtitles = {};
    appliedMovieAttributes_.videoCommentAttributes.effects = {};
    setMovieKeepOriginalAudio(attributes.keepMainAudioTrack);
    // What each list makes is known before the list is set: an observer's record needs no
    // conversion.
    effectsMade_ = {lists.effects, std::move(lists.effectsMade)};
    keepMadeEffects(lists.effectsRead, effectsMade_);
    setMovieEffects(std::move(lists.effects));
    setMovieCursorSize(attributes.cursorAttributes.size.width);
    setMovieCropAnimation(attributes.cropAnimation);
    setShowVideoComment(attributes.showVideoComment);

    const VideoCommentAttributes& bubble = attributes.videoCommentAttributes;
    setVideoCommentPadding(bubble.padding.leading);
    setVideoCommentSize(bubble.size.width);
    setVideoCommentZoom(bubble.zoom);
    setVideoCommentPosition(indexIn(allPositions(), bubble.position));
    setVideoCommentBorderType(indexIn(videoCommentBorderTypes(), bubble.borderType));
    // A border the pop-up does not offer stays the movie's until the user picks one.
    if (std::ranges::find(videoCommentBorderTypes(), bubble.borderType) == videoCommentBorderTypes().end())
        keptVideoCommentBorderType_ = bubble.borderType;
    setVideoCommentBorderColor(bubble.borderAttributes.color.rgba);
    setVideoCommentBorderWidth(bubble.borderAttributes.width);
    bubbleEffectsMade_ = {lists.bubbleEffects, std::move(lists.bubbleEffectsMade)};
    setVideoCommentEffetcs(std::move(lists.bubbleEffects));

    const qint64 start = movieUnits(attributes.startTime);
    const qint64 end = movieUnits(attributes.endTime);
    setStartTime(start);
    setEndTime(end);

    setHasSubstitles(attributes.hasSubstitles);
    const SubtitlesAttributes& subtitles = attributes.subtitlesAttributes;
    subtitlesMade_ = {lists.subtitles, std::move(lists.subtitlesMade)};
    setSubtitles(std::move(lists.subtitles));
    setSubtitlesFontName(QString::fromStdString(subtitles.defaultFont.name));
    setSubtitlesAbsoluteFontSize(subtitles.defaultFont.size);
    setSubtitlesColor(subtitles.defaultFont.color.rgba);
    setSubtitlesPadding(subtitles.padding.top);
    setSubtitlesMargin(subtitles.margin.top);
    setSubtitlesPosition(textOf(subtitles.position));
    setSubtitlesBackgroundType(textOf(subtitles.backgroundType));
    setSubtitlesBackgroundColor(subtitles.backgroundColor.rgba);
    setSubtitlesBackgroundBlur(subtitles.backgroundBlurValue);

    const HotKeyAttributes& hotKeys = attributes.hotKeyAttributes;
    setShowHotKeys(hotKeys.showHotKey);
    setHotKeysPosition(textOf(hotKeys.position));
    setHotKeysPadding(hotKeys.padding.top);
    setHotKeysScale(hotKeys.scale);
    setHotKeysTheme(textOf(hotKeys.keyTheme));
    exitObserverBracket();
}

void SettingsObject::apply(const AnimationAttributes& attributes)
{
    enterObserverBracket();
    setAnimationDuration(attributes.duration);
    setAnimationFramerate(attributes.frameRate);
    exitObserverBracket();
    reportSettingsViewsChange();
}

void SettingsObject::shiftTimedItems(const RationalTime& offset)
{
    // No shift leaves every time as it is, and what the lists made still stands: a movie of a
    // hundred thousand effects is neither walked nor converted again.
    if (offset.isNumeric() && offset.value == 0) return;
    // Moved as the export moves a record's items (corvane::shiftTimedItems), one start at a time.
    for (const auto& effect : std::as_const(movieEffects_))
        if (effect) effect->startTime = shiftedStart(effect->startTime, offset);
    for (const auto& effect : std::as_const(videoCommentEffetcs_))
        if (effect) effect->startTime = shiftedStart(effect->startTime, offset);
    for (const auto& annotation : std::as_const(annotations_))
        if (annotation) annotation->startTime = shiftedStart(annotation->startTime, offset);
    if (subtitles_)
        for (Subtitle& subtitle : subtitles_->subtitles.subtitles)
            subtitle.startTime = shiftedStart(subtitle.startTime, offset);
    // The lists are the same ones: what they made before is no longer what they make.
    effectsMade_ = {};
    bubbleEffectsMade_ = {};
    subtitlesMade_ = {};
    effectsMadeLately_.clear();
}

AnnotationsAttributes SettingsObject::annotationsAttributes() const
{
    AnnotationsAttributes attributes;
    attributes.hasAnnotations = hasAnnotations_;
    attributes.annotations = annotationAttributesList(annotations_);
    return attributes;
}

} // namespace corvane
