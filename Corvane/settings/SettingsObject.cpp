/*
 * Turns changes of the live settings into notices for one owner callback. Apart from the two
 * counters' own, a setter hands its value to store(), which assigns the field, emits the
 * property's signal and then, through announce(), the signal of one counter or of none. The object
 * listens to both counter signals itself, and handleChange() passes them on to
 * settingsChangesActions. observerInstalledCount_ decides whether that listening is in place:
 * inside a bracket, assignments still reach whoever listens to the property signals, but not the
 * callback. No setter clamps or checks its value, so ranges are up to the caller.
 */
#include "Corvane/settings/SettingsObject.h"

#include <atomic>
#include <vector>

namespace corvane {
namespace {

// Shared by all settings objects and only ever switched on: once it is true, each later destructor
// that finds a baseline gives it up to the static list instead of freeing it.
std::atomic<bool> baselinesLeftToProcessEnd{false};

// handleChange() tells the two counters apart by comparing with these texts, and they are spelled
// as the Q_PROPERTY names are.
const QString updateCountKey = QStringLiteral("updateCount");
const QString updateSettingsViewsCountKey = QStringLiteral("updateSettingsViewsCount");

} // namespace

// A count of 0 is the state inside an outermost bracket, so construction ends by leaving one: the
// count goes from 0 to 1 and the two self-connections are made. The field defaults are in place by
// then and were set without any signal, so creating an object calls no callback.
SettingsObject::SettingsObject()
{
    exitObserverBracket();
}

SettingsObject::~SettingsObject()
{
    // Takes the self-observation away while the members are still there, the count going from 1 to
    // 0. An object destroyed inside an open bracket has no connections left, and its count merely
    // drops from 0 to -1.
    enterObserverBracket();
    // baseline_ is empty in an object that never loaded a whole record, and then there is nothing
    // to leave behind.
    if (baselinesLeftToProcessEnd.load() && baseline_) {
        // Held from a static, so that a leak checker counts it as still in use.
        static auto* const left = new std::vector<SettingsBaseline>;
        // Moved, not copied: a copy would cost the very pass over a long movie's entries that
        // leaving the baseline is meant to spare. The vector is never deleted, so what it holds
        // lives until the process ends.
        left->push_back(std::move(*baseline_));
    }
}

// There is no way back to freeing: call it only when the program is really ending, since from then
// on the baseline of each object that goes stays in memory.
void SettingsObject::leaveBaselinesToProcessEnd() { baselinesLeftToProcessEnd.store(true); }

// A null document clears the lists even when none was shown before; without the test for it, an
// empty or expired `document` would lock to null, compare equal and keep them. A document that has
// expired since counts as another one for any new `shown`.
void SettingsObject::showDocument(const std::shared_ptr<CorvaneDocument>& shown)
{
    // A movie of a hundred thousand effects kept up to four lists of them, each with its records.
    if (!shown || document.lock() != shown) effectsMadeLately_.clear();
    // Assigned after the comparison, which needs the previous document. Being a weak pointer, it
    // does not keep the shown document alive.
    document = shown;
}

// store() does not read this list: each setter names its counter by hand. A new setting therefore
// has to be entered here and given the matching Dependency in its setter, or the two disagree.
// startTime, endTime and animated stand in neither list, and their setters pass Dependency::none.
const QStringList& SettingsObject::keyPathsForValuesAffectingUpdateCount()
{
    // Built at the first call and kept, so the returned reference stays valid and later calls cost
    // nothing. The entries are the property names letter for letter, "videoCommentEffetcs" and
    // "hasSubstitles" included; correcting a spelling here alone would separate the key from its
    // property.
    static const QStringList keys{
        QStringLiteral("imageSize"),
        QStringLiteral("textContentPadding"),
        QStringLiteral("textFontName"),
        QStringLiteral("textFontSize"),
        QStringLiteral("textThemeName"),
        QStringLiteral("textLanguageName"),
        QStringLiteral("imageContentPadding"),
        QStringLiteral("imageDrawShadow"),
        QStringLiteral("imageShadowColor"),
        QStringLiteral("imageShadowSize"),
        QStringLiteral("imageShadowAngle"),
        QStringLiteral("imageShadowBlur"),
        QStringLiteral("imageCornerRadius"),
        QStringLiteral("imageBorderWidth"),
        QStringLiteral("imageBorderColor"),
        QStringLiteral("imageRotation"),
        QStringLiteral("imageApplyPerspective"),
        QStringLiteral("imagePerspectivePoint"),
        QStringLiteral("logoPadding"),
        QStringLiteral("logoPosition"),
        QStringLiteral("logoImage"),
        QStringLiteral("logoScale"),
        QStringLiteral("backgroundType"),
        QStringLiteral("backgroundCornerRadius"),
        QStringLiteral("backgroundBorderColor"),
        QStringLiteral("backgroundBorderWidth"),
        QStringLiteral("backgroundColor"),
        QStringLiteral("backgroundImage"),
        QStringLiteral("backgroundGradientSettings"),
        QStringLiteral("backgroundAlpha"),
        QStringLiteral("dynamicBackgroundType"),
        QStringLiteral("dynamicBackgroundTime"),
        QStringLiteral("customDynamicBackgroundName"),
        QStringLiteral("windowColor"),
        QStringLiteral("windowDrawButtons"),
        QStringLiteral("windowUsesThemeColor"),
        QStringLiteral("animationDuration"),
        QStringLiteral("animationFramerate"),
        QStringLiteral("movieKeepOriginalAudio"),
        QStringLiteral("movieEffects"),
        QStringLiteral("movieCursorSize"),
        QStringLiteral("movieCropAnimation"),
        QStringLiteral("videoCommentPadding"),
        QStringLiteral("videoCommentSize"),
        QStringLiteral("videoCommentZoom"),
        QStringLiteral("videoCommentPosition"),
        QStringLiteral("videoCommentBorderType"),
        QStringLiteral("videoCommentBorderColor"),
        QStringLiteral("videoCommentBorderWidth"),
        QStringLiteral("videoCommentEffetcs"),
        QStringLiteral("hasSubstitles"),
        QStringLiteral("subtitles"),
        QStringLiteral("subtitlesFontName"),
        QStringLiteral("subtitlesAbsoluteFontSize"),
        QStringLiteral("subtitlesColor"),
        QStringLiteral("subtitlesPadding"),
        QStringLiteral("subtitlesMargin"),
        QStringLiteral("subtitlesPosition"),
        QStringLiteral("subtitlesBackgroundType"),
        QStringLiteral("subtitlesBackgroundColor"),
        QStringLiteral("subtitlesBackgroundBlur"),
        QStringLiteral("showHotKeys"),
        QStringLiteral("hotKeysPosition"),
        QStringLiteral("hotKeysPadding"),
        QStringLiteral("hotKeysScale"),
        QStringLiteral("hotKeysTheme"),
        QStringLiteral("drawOverlay"),
        QStringLiteral("overlayImage"),
        QStringLiteral("overlayShapes"),
        QStringLiteral("overlayBackColor"),
        QStringLiteral("overlayFirstInnerShapeCornerRadius"),
        QStringLiteral("hasAnnotations"),
        QStringLiteral("annotations"),
        QStringLiteral("hideEmail"),
        QStringLiteral("canChangeCursorSize"),
    };
    return keys;
}

// These four are left out of the longer list, so that one change counts for one counter and calls
// the callback once, with true, rather than a second time with false.
const QStringList& SettingsObject::keyPathsForValuesAffectingUpdateSettingsViewsCount()
{
    static const QStringList keys{
        QStringLiteral("drawLogo"),
        QStringLiteral("drawBackground"),
        QStringLiteral("drawWindow"),
        QStringLiteral("showVideoComment"),
    };
    return keys;
}

void SettingsObject::handleChange(const QString& keyPath)
{
    // Any other key path, an unknown one too, gives false.
    const bool settingsViewsChanged = keyPath == updateSettingsViewsCountKey;
    // The callback is tested first because calling an empty std::function throws. A notice that
    // arrives while paused is dropped, not queued, so whoever pauses has to refresh the owner
    // afterwards if it must know of the changes.
    if (!pauseObservation && settingsChangesActions) settingsChangesActions(*this, settingsViewsChanged);
}

// Brackets nest by counting down. Two entries take the count from 1 to 0 and then to -1, and only
// the first one disconnects; the two exits go from -1 to 0 and then to 1, and only the last one
// connects again.
void SettingsObject::enterObserverBracket()
{
    // The value before the decrement is compared, so 1 means that the outermost level is being
    // left just now.
    if (observerInstalledCount_-- == 1) {
        // Disconnecting by handle removes this one connection and leaves other listeners of the
        // counter signals alone. The handle then tests false, which isObservingItself() relies on.
        disconnect(observesUpdateCount_);
        disconnect(observesUpdateSettingsViewsCount_);
    }
}

void SettingsObject::exitObserverBracket()
{
    // Tested before the increment: 0 means the outermost bracket is closing. An exit without its
    // entry would raise the count from 1 to 2 without connecting twice, but the next entry would
    // only bring it back to 1 and leave the observation on inside that bracket.
    if (observerInstalledCount_ == 0) {
        // A direct connection runs handleChange() inside the emit, so the callback has returned
        // before the setter does and sees the new value. It also means that a setter called from
        // the callback comes back here at once and calls the callback again, unless a bracket or
        // pauseObservation stops it.
        observesUpdateCount_ = connect(this, &SettingsObject::updateCountChanged, this,
                                       [this] { handleChange(updateCountKey); }, Qt::DirectConnection);
        observesUpdateSettingsViewsCount_ =
            connect(this, &SettingsObject::updateSettingsViewsCountChanged, this,
                    [this] { handleChange(updateSettingsViewsCountKey); }, Qt::DirectConnection);
    }
    // Counted at every level, also where nothing was connected, to balance the decrement of the
    // entry.
    ++observerInstalledCount_;
}

// Only the counter's signal is emitted; the number in updateCount_ or updateSettingsViewsCount_
// stays as it is. Listeners must go by the signal and not by comparing the numbers.
void SettingsObject::announce(Dependency dependency)
{
    switch (dependency) {
    // The property's own signal has gone out already; the owner's callback hears nothing of such a
    // change.
    case Dependency::none: return;
    case Dependency::updateCount: emit updateCountChanged(); return;
    case Dependency::updateSettingsViewsCount: emit updateSettingsViewsCountChanged(); return;
    }
}

// Calls the callback directly instead of emitting a counter signal, so it gets through inside an
// observer bracket too, and listeners of updateSettingsViewsCountChanged do not hear of it.
// Pausing silences it as it does handleChange().
void SettingsObject::reportSettingsViewsChange()
{
    if (!pauseObservation && settingsChangesActions) settingsChangesActions(*this, true);
}

// Setters: store, notify the property, then the counter it counts for.

void SettingsObject::setImageSize(QString value)
{
    // The path of an ordinary change: imageSize_ is assigned, imageSizeChanged goes out, then
    // updateCountChanged, which calls the callback with false. store() deduces one type from both
    // field and value, so a setter's parameter must have exactly the field's type to compile.
    store(imageSize_, std::move(value), &SettingsObject::imageSizeChanged, Dependency::updateCount);
}

void SettingsObject::setTextContentPadding(double value)
{
    store(textContentPadding_, value, &SettingsObject::textContentPaddingChanged, Dependency::updateCount);
}

void SettingsObject::setTextFontName(QString value)
{
    store(textFontName_, std::move(value), &SettingsObject::textFontNameChanged, Dependency::updateCount);
}

void SettingsObject::setTextFontSize(double value)
{
    store(textFontSize_, value, &SettingsObject::textFontSizeChanged, Dependency::updateCount);
}

void SettingsObject::setTextThemeName(QString value)
{
    store(textThemeName_, std::move(value), &SettingsObject::textThemeNameChanged, Dependency::updateCount);
}

void SettingsObject::setTextLanguageName(QString value)
{
    store(textLanguageName_, std::move(value), &SettingsObject::textLanguageNameChanged, Dependency::updateCount);
}

void SettingsObject::setImageContentPadding(double value)
{
    store(imageContentPadding_, value, &SettingsObject::imageContentPaddingChanged, Dependency::updateCount);
}

void SettingsObject::setImageDrawShadow(bool value)
{
    store(imageDrawShadow_, value, &SettingsObject::imageDrawShadowChanged, Dependency::updateCount);
}

void SettingsObject::setImageShadowColor(RgbaColor value)
{
    store(imageShadowColor_, std::move(value), &SettingsObject::imageShadowColorChanged, Dependency::updateCount);
}

void SettingsObject::setImageShadowSize(double value)
{
    store(imageShadowSize_, value, &SettingsObject::imageShadowSizeChanged, Dependency::updateCount);
}

void SettingsObject::setImageShadowAngle(double value)
{
    store(imageShadowAngle_, value, &SettingsObject::imageShadowAngleChanged, Dependency::updateCount);
}

void SettingsObject::setImageShadowBlur(double value)
{
    store(imageShadowBlur_, value, &SettingsObject::imageShadowBlurChanged, Dependency::updateCount);
}

void SettingsObject::setImageCornerRadius(double value)
{
    store(imageCornerRadius_, value, &SettingsObject::imageCornerRadiusChanged, Dependency::updateCount);
}

void SettingsObject::setImageBorderColor(RgbaColor value)
{
    store(imageBorderColor_, std::move(value), &SettingsObject::imageBorderColorChanged, Dependency::updateCount);
}

void SettingsObject::setImageBorderWidth(double value)
{
    store(imageBorderWidth_, value, &SettingsObject::imageBorderWidthChanged, Dependency::updateCount);
}

void SettingsObject::setImageRotation(double value)
{
    store(imageRotation_, value, &SettingsObject::imageRotationChanged, Dependency::updateCount);
}

void SettingsObject::setImageApplyPerspective(bool value)
{
    store(imageApplyPerspective_, value, &SettingsObject::imageApplyPerspectiveChanged, Dependency::updateCount);
}

void SettingsObject::setImagePerspectivePoint(QPointF value)
{
    store(imagePerspectivePoint_, std::move(value), &SettingsObject::imagePerspectivePointChanged, Dependency::updateCount);
}

void SettingsObject::setMovieKeepOriginalAudio(bool value)
{
    store(movieKeepOriginalAudio_, value, &SettingsObject::movieKeepOriginalAudioChanged, Dependency::updateCount);
}

void SettingsObject::setMovieEffects(EffectSettingsList value)
{
    // Replaces the whole list. The conversions cached in effectsMade_ are not cleared here: they
    // carry the list they were made of, which tells them from those of a new list.
    store(movieEffects_, std::move(value), &SettingsObject::movieEffectsChanged, Dependency::updateCount);
}

void SettingsObject::setMovieCursorSize(double value)
{
    store(movieCursorSize_, value, &SettingsObject::movieCursorSizeChanged, Dependency::updateCount);
}

void SettingsObject::setMovieCropAnimation(bool value)
{
    store(movieCropAnimation_, value, &SettingsObject::movieCropAnimationChanged, Dependency::updateCount);
}

void SettingsObject::setShowVideoComment(bool value)
{
    // One of the four switches that count for the settings panels: the callback gets true here,
    // and false from the neighbouring videoComment setters.
    store(showVideoComment_, value, &SettingsObject::showVideoCommentChanged, Dependency::updateSettingsViewsCount);
}

void SettingsObject::setVideoCommentPadding(double value)
{
    store(videoCommentPadding_, value, &SettingsObject::videoCommentPaddingChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentSize(double value)
{
    store(videoCommentSize_, value, &SettingsObject::videoCommentSizeChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentZoom(double value)
{
    store(videoCommentZoom_, value, &SettingsObject::videoCommentZoomChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentPosition(qint64 value)
{
    store(videoCommentPosition_, value, &SettingsObject::videoCommentPositionChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentBorderType(qint64 value)
{
    // Dropped before store(), which runs the listeners at once: a record made from within the
    // callback would otherwise still find the kept type. Setting the index the property already
    // has drops it as well.
    keptVideoCommentBorderType_.reset();
    store(videoCommentBorderType_, value, &SettingsObject::videoCommentBorderTypeChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentBorderColor(RgbaColor value)
{
    store(videoCommentBorderColor_, std::move(value), &SettingsObject::videoCommentBorderColorChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentBorderWidth(double value)
{
    store(videoCommentBorderWidth_, value, &SettingsObject::videoCommentBorderWidthChanged, Dependency::updateCount);
}

void SettingsObject::setVideoCommentEffetcs(EffectSettingsList value)
{
    store(videoCommentEffetcs_, std::move(value), &SettingsObject::videoCommentEffetcsChanged, Dependency::updateCount);
}

void SettingsObject::setHasSubstitles(bool value)
{
    // Unlike drawLogo or drawBackground, this switch counts as an ordinary change and gives the
    // callback false, as do showHotKeys, hasAnnotations and drawOverlay.
    store(hasSubstitles_, value, &SettingsObject::hasSubstitlesChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitles(std::shared_ptr<SubtitlesObject> value)
{
    // Announces that the object was exchanged. A change made inside the SubtitlesObject held here
    // does not pass through this setter; the same goes for the gradient and the overlay shapes.
    store(subtitles_, std::move(value), &SettingsObject::subtitlesChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesFontName(QString value)
{
    store(subtitlesFontName_, std::move(value), &SettingsObject::subtitlesFontNameChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesAbsoluteFontSize(double value)
{
    store(subtitlesAbsoluteFontSize_, value, &SettingsObject::subtitlesAbsoluteFontSizeChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesColor(RgbaColor value)
{
    store(subtitlesColor_, std::move(value), &SettingsObject::subtitlesColorChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesPadding(double value)
{
    store(subtitlesPadding_, value, &SettingsObject::subtitlesPaddingChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesMargin(double value)
{
    store(subtitlesMargin_, value, &SettingsObject::subtitlesMarginChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesPosition(QString value)
{
    store(subtitlesPosition_, std::move(value), &SettingsObject::subtitlesPositionChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesBackgroundType(QString value)
{
    store(subtitlesBackgroundType_, std::move(value), &SettingsObject::subtitlesBackgroundTypeChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesBackgroundColor(RgbaColor value)
{
    store(subtitlesBackgroundColor_, std::move(value), &SettingsObject::subtitlesBackgroundColorChanged, Dependency::updateCount);
}

void SettingsObject::setSubtitlesBackgroundBlur(double value)
{
    store(subtitlesBackgroundBlur_, value, &SettingsObject::subtitlesBackgroundBlurChanged, Dependency::updateCount);
}

void SettingsObject::setShowHotKeys(bool value)
{
    store(showHotKeys_, value, &SettingsObject::showHotKeysChanged, Dependency::updateCount);
}

void SettingsObject::setHotKeysPosition(QString value)
{
    store(hotKeysPosition_, std::move(value), &SettingsObject::hotKeysPositionChanged, Dependency::updateCount);
}

void SettingsObject::setHotKeysPadding(double value)
{
    store(hotKeysPadding_, value, &SettingsObject::hotKeysPaddingChanged, Dependency::updateCount);
}

void SettingsObject::setHotKeysScale(double value)
{
    store(hotKeysScale_, value, &SettingsObject::hotKeysScaleChanged, Dependency::updateCount);
}

void SettingsObject::setHotKeysTheme(QString value)
{
    store(hotKeysTheme_, std::move(value), &SettingsObject::hotKeysThemeChanged, Dependency::updateCount);
}

void SettingsObject::setHasAnnotations(bool value)
{
    store(hasAnnotations_, value, &SettingsObject::hasAnnotationsChanged, Dependency::updateCount);
}

void SettingsObject::setAnnotations(AnnotationSettingsList value)
{
    store(annotations_, std::move(value), &SettingsObject::annotationsChanged, Dependency::updateCount);
}

void SettingsObject::setHideEmail(bool value)
{
    store(hideEmail_, value, &SettingsObject::hideEmailChanged, Dependency::updateCount);
}

void SettingsObject::setStartTime(qint64 value)
{
    // In 1/600 s, so 1200 is two seconds. The owner's callback is not called, and the timed items
    // are not moved along with the new start.
    store(startTime_, value, &SettingsObject::startTimeChanged, Dependency::none);
}

void SettingsObject::setEndTime(qint64 value)
{
    // In the same unit, 0 standing for the movie's own end; like the start, it reaches only
    // listeners of its own signal.
    store(endTime_, value, &SettingsObject::endTimeChanged, Dependency::none);
}

void SettingsObject::setDrawLogo(bool value)
{
    store(drawLogo_, value, &SettingsObject::drawLogoChanged, Dependency::updateSettingsViewsCount);
}

void SettingsObject::setLogoPadding(double value)
{
    store(logoPadding_, value, &SettingsObject::logoPaddingChanged, Dependency::updateCount);
}

void SettingsObject::setLogoPosition(qint64 value)
{
    store(logoPosition_, value, &SettingsObject::logoPositionChanged, Dependency::updateCount);
}

void SettingsObject::setLogoImage(QImage value)
{
    // QImage shares its pixels between copies, so passing one by value and moving it into the
    // field duplicates no picture data.
    store(logoImage_, std::move(value), &SettingsObject::logoImageChanged, Dependency::updateCount);
}

void SettingsObject::setLogoScale(double value)
{
    store(logoScale_, value, &SettingsObject::logoScaleChanged, Dependency::updateCount);
}

void SettingsObject::setDrawBackground(bool value)
{
    store(drawBackground_, value, &SettingsObject::drawBackgroundChanged, Dependency::updateSettingsViewsCount);
}

void SettingsObject::setBackgroundType(QString value)
{
    store(backgroundType_, std::move(value), &SettingsObject::backgroundTypeChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundColor(RgbaColor value)
{
    store(backgroundColor_, std::move(value), &SettingsObject::backgroundColorChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundImage(QImage value)
{
    store(backgroundImage_, std::move(value), &SettingsObject::backgroundImageChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundCornerRadius(double value)
{
    store(backgroundCornerRadius_, value, &SettingsObject::backgroundCornerRadiusChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundBorderColor(RgbaColor value)
{
    store(backgroundBorderColor_, std::move(value), &SettingsObject::backgroundBorderColorChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundBorderWidth(double value)
{
    store(backgroundBorderWidth_, value, &SettingsObject::backgroundBorderWidthChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundGradientSettings(std::shared_ptr<GradientSettingsObject> value)
{
    store(backgroundGradientSettings_, std::move(value), &SettingsObject::backgroundGradientSettingsChanged, Dependency::updateCount);
}

void SettingsObject::setBackgroundAlpha(double value)
{
    store(backgroundAlpha_, value, &SettingsObject::backgroundAlphaChanged, Dependency::updateCount);
}

void SettingsObject::setDynamicBackgroundType(QString value)
{
    store(dynamicBackgroundType_, std::move(value), &SettingsObject::dynamicBackgroundTypeChanged, Dependency::updateCount);
}

void SettingsObject::setDynamicBackgroundTime(double value)
{
    store(dynamicBackgroundTime_, value, &SettingsObject::dynamicBackgroundTimeChanged, Dependency::updateCount);
}

void SettingsObject::setCustomDynamicBackgroundName(QString value)
{
    store(customDynamicBackgroundName_, std::move(value), &SettingsObject::customDynamicBackgroundNameChanged, Dependency::updateCount);
}

void SettingsObject::setDrawWindow(bool value)
{
    store(drawWindow_, value, &SettingsObject::drawWindowChanged, Dependency::updateSettingsViewsCount);
}

void SettingsObject::setWindowColor(RgbaColor value)
{
    store(windowColor_, std::move(value), &SettingsObject::windowColorChanged, Dependency::updateCount);
}

void SettingsObject::setWindowDrawButtons(bool value)
{
    store(windowDrawButtons_, value, &SettingsObject::windowDrawButtonsChanged, Dependency::updateCount);
}

void SettingsObject::setWindowUsesThemeColor(bool value)
{
    store(windowUsesThemeColor_, value, &SettingsObject::windowUsesThemeColorChanged, Dependency::updateCount);
}

void SettingsObject::setAnimated(bool value)
{
    // Turning animation on or off is announced by animatedChanged alone, whereas the duration and
    // frame rate below do reach the callback.
    store(animated_, value, &SettingsObject::animatedChanged, Dependency::none);
}

void SettingsObject::setAnimationDuration(double value)
{
    store(animationDuration_, value, &SettingsObject::animationDurationChanged, Dependency::updateCount);
}

void SettingsObject::setAnimationFramerate(double value)
{
    store(animationFramerate_, value, &SettingsObject::animationFramerateChanged, Dependency::updateCount);
}

void SettingsObject::setDrawOverlay(bool value)
{
    store(drawOverlay_, value, &SettingsObject::drawOverlayChanged, Dependency::updateCount);
}

void SettingsObject::setOverlayImage(QImage value)
{
    store(overlayImage_, std::move(value), &SettingsObject::overlayImageChanged, Dependency::updateCount);
}

void SettingsObject::setOverlayShapes(std::shared_ptr<OverlayShapesObject> value)
{
    store(overlayShapes_, std::move(value), &SettingsObject::overlayShapesChanged, Dependency::updateCount);
}

void SettingsObject::setOverlayBackColor(RgbaColor value)
{
    store(overlayBackColor_, std::move(value), &SettingsObject::overlayBackColorChanged, Dependency::updateCount);
}

void SettingsObject::setOverlayFirstInnerShapeCornerRadius(double value)
{
    store(overlayFirstInnerShapeCornerRadius_, value, &SettingsObject::overlayFirstInnerShapeCornerRadiusChanged, Dependency::updateCount);
}

void SettingsObject::setCanChangeCursorSize(bool value)
{
    store(canChangeCursorSize_, value, &SettingsObject::canChangeCursorSizeChanged, Dependency::updateCount);
}

void SettingsObject::setUpdateCount(qint64 value)
{
    // Does not go through store() with the updateCount dependency: the property's signal and the
    // counter's signal are the same one here, and it would be emitted twice, calling the callback
    // twice. Setting the number by hand is thus a way to send one notice with false, even when the
    // number is unchanged.
    updateCount_ = value;
    emit updateCountChanged();
}

void SettingsObject::setUpdateSettingsViewsCount(qint64 value)
{
    // The counterpart with true: one emit, one call of the callback, and none inside a bracket or
    // while paused.
    updateSettingsViewsCount_ = value;
    emit updateSettingsViewsCountChanged();
}


} // namespace corvane
