#pragma once

#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/settings/ColorHelpers.h"
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/GradientSettings.h"
#include "Corvane/settings/MovieLists.h"
#include "Corvane/settings/OverlayShapesObject.h"
#include "Corvane/settings/SettingsBaseline.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "platform/graphics/RgbaColor.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class CorvaneDocument;

// The live settings of the document the editor shows: one notifying property per setting a user
// can change, bound by name from the settings panels, and the conversions to and from the core's
// attributes and the settings record.
//
// The owner learns of changes through one callback, not one connection per property: a change of
// any property counts as a change of "updateCount" (or, for the four that add or remove settings
// panels, of "updateSettingsViewsCount"), and the object observes those two itself while it is
// registered. Bulk loads run inside the observer bracket, which takes the registration away, so
// that a whole load ends in one notice. Every set notifies, equal values too. Main thread only.
class SettingsObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(double textContentPadding READ textContentPadding WRITE setTextContentPadding NOTIFY textContentPaddingChanged)
    Q_PROPERTY(QString textFontName READ textFontName WRITE setTextFontName NOTIFY textFontNameChanged)
    Q_PROPERTY(double textFontSize READ textFontSize WRITE setTextFontSize NOTIFY textFontSizeChanged)
    Q_PROPERTY(QString textThemeName READ textThemeName WRITE setTextThemeName NOTIFY textThemeNameChanged)
    Q_PROPERTY(QString textLanguageName READ textLanguageName WRITE setTextLanguageName NOTIFY textLanguageNameChanged)
    Q_PROPERTY(double imageContentPadding READ imageContentPadding WRITE setImageContentPadding NOTIFY imageContentPaddingChanged)
    Q_PROPERTY(bool imageDrawShadow READ imageDrawShadow WRITE setImageDrawShadow NOTIFY imageDrawShadowChanged)
    Q_PROPERTY(corvane::RgbaColor imageShadowColor READ imageShadowColor WRITE setImageShadowColor NOTIFY imageShadowColorChanged)
    Q_PROPERTY(double imageShadowSize READ imageShadowSize WRITE setImageShadowSize NOTIFY imageShadowSizeChanged)
    Q_PROPERTY(double imageShadowAngle READ imageShadowAngle WRITE setImageShadowAngle NOTIFY imageShadowAngleChanged)
    Q_PROPERTY(double imageShadowBlur READ imageShadowBlur WRITE setImageShadowBlur NOTIFY imageShadowBlurChanged)
    Q_PROPERTY(double imageCornerRadius READ imageCornerRadius WRITE setImageCornerRadius NOTIFY imageCornerRadiusChanged)
    Q_PROPERTY(corvane::RgbaColor imageBorderColor READ imageBorderColor WRITE setImageBorderColor NOTIFY imageBorderColorChanged)
    Q_PROPERTY(double imageBorderWidth READ imageBorderWidth WRITE setImageBorderWidth NOTIFY imageBorderWidthChanged)
    Q_PROPERTY(double imageRotation READ imageRotation WRITE setImageRotation NOTIFY imageRotationChanged)
    Q_PROPERTY(bool imageApplyPerspective READ imageApplyPerspective WRITE setImageApplyPerspective NOTIFY imageApplyPerspectiveChanged)
    Q_PROPERTY(QPointF imagePerspectivePoint READ imagePerspectivePoint WRITE setImagePerspectivePoint NOTIFY imagePerspectivePointChanged)
    Q_PROPERTY(bool movieKeepOriginalAudio READ movieKeepOriginalAudio WRITE setMovieKeepOriginalAudio NOTIFY movieKeepOriginalAudioChanged)
    Q_PROPERTY(corvane::EffectSettingsList movieEffects READ movieEffects WRITE setMovieEffects NOTIFY movieEffectsChanged)
    Q_PROPERTY(double movieCursorSize READ movieCursorSize WRITE setMovieCursorSize NOTIFY movieCursorSizeChanged)
    Q_PROPERTY(bool movieCropAnimation READ movieCropAnimation WRITE setMovieCropAnimation NOTIFY movieCropAnimationChanged)
    Q_PROPERTY(bool showVideoComment READ showVideoComment WRITE setShowVideoComment NOTIFY showVideoCommentChanged)
    Q_PROPERTY(double videoCommentPadding READ videoCommentPadding WRITE setVideoCommentPadding NOTIFY videoCommentPaddingChanged)
    Q_PROPERTY(double videoCommentSize READ videoCommentSize WRITE setVideoCommentSize NOTIFY videoCommentSizeChanged)
    Q_PROPERTY(double videoCommentZoom READ videoCommentZoom WRITE setVideoCommentZoom NOTIFY videoCommentZoomChanged)
    Q_PROPERTY(qint64 videoCommentPosition READ videoCommentPosition WRITE setVideoCommentPosition NOTIFY videoCommentPositionChanged)
    Q_PROPERTY(qint64 videoCommentBorderType READ videoCommentBorderType WRITE setVideoCommentBorderType NOTIFY videoCommentBorderTypeChanged)
    Q_PROPERTY(corvane::RgbaColor videoCommentBorderColor READ videoCommentBorderColor WRITE setVideoCommentBorderColor NOTIFY videoCommentBorderColorChanged)
    Q_PROPERTY(double videoCommentBorderWidth READ videoCommentBorderWidth WRITE setVideoCommentBorderWidth NOTIFY videoCommentBorderWidthChanged)
    Q_PROPERTY(corvane::EffectSettingsList videoCommentEffetcs READ videoCommentEffetcs WRITE setVideoCommentEffetcs NOTIFY videoCommentEffetcsChanged)
    Q_PROPERTY(bool hasSubstitles READ hasSubstitles WRITE setHasSubstitles NOTIFY hasSubstitlesChanged)
    Q_PROPERTY(std::shared_ptr<corvane::SubtitlesObject> subtitles READ subtitles WRITE setSubtitles NOTIFY subtitlesChanged)
    Q_PROPERTY(QString subtitlesFontName READ subtitlesFontName WRITE setSubtitlesFontName NOTIFY subtitlesFontNameChanged)
    Q_PROPERTY(double subtitlesAbsoluteFontSize READ subtitlesAbsoluteFontSize WRITE setSubtitlesAbsoluteFontSize NOTIFY subtitlesAbsoluteFontSizeChanged)
    Q_PROPERTY(corvane::RgbaColor subtitlesColor READ subtitlesColor WRITE setSubtitlesColor NOTIFY subtitlesColorChanged)
    Q_PROPERTY(double subtitlesPadding READ subtitlesPadding WRITE setSubtitlesPadding NOTIFY subtitlesPaddingChanged)
    Q_PROPERTY(double subtitlesMargin READ subtitlesMargin WRITE setSubtitlesMargin NOTIFY subtitlesMarginChanged)
    Q_PROPERTY(QString subtitlesPosition READ subtitlesPosition WRITE setSubtitlesPosition NOTIFY subtitlesPositionChanged)
    Q_PROPERTY(QString subtitlesBackgroundType READ subtitlesBackgroundType WRITE setSubtitlesBackgroundType NOTIFY subtitlesBackgroundTypeChanged)
    Q_PROPERTY(corvane::RgbaColor subtitlesBackgroundColor READ subtitlesBackgroundColor WRITE setSubtitlesBackgroundColor NOTIFY subtitlesBackgroundColorChanged)
    Q_PROPERTY(double subtitlesBackgroundBlur READ subtitlesBackgroundBlur WRITE setSubtitlesBackgroundBlur NOTIFY subtitlesBackgroundBlurChanged)
    Q_PROPERTY(bool showHotKeys READ showHotKeys WRITE setShowHotKeys NOTIFY showHotKeysChanged)
    Q_PROPERTY(QString hotKeysPosition READ hotKeysPosition WRITE setHotKeysPosition NOTIFY hotKeysPositionChanged)
    Q_PROPERTY(double hotKeysPadding READ hotKeysPadding WRITE setHotKeysPadding NOTIFY hotKeysPaddingChanged)
    Q_PROPERTY(double hotKeysScale READ hotKeysScale WRITE setHotKeysScale NOTIFY hotKeysScaleChanged)
    Q_PROPERTY(QString hotKeysTheme READ hotKeysTheme WRITE setHotKeysTheme NOTIFY hotKeysThemeChanged)
    Q_PROPERTY(bool hasAnnotations READ hasAnnotations WRITE setHasAnnotations NOTIFY hasAnnotationsChanged)
    Q_PROPERTY(corvane::AnnotationSettingsList annotations READ annotations WRITE setAnnotations NOTIFY annotationsChanged)
    Q_PROPERTY(bool hideEmail READ hideEmail WRITE setHideEmail NOTIFY hideEmailChanged)
    Q_PROPERTY(qint64 startTime READ startTime WRITE setStartTime NOTIFY startTimeChanged)
    Q_PROPERTY(qint64 endTime READ endTime WRITE setEndTime NOTIFY endTimeChanged)
    Q_PROPERTY(bool drawLogo READ drawLogo WRITE setDrawLogo NOTIFY drawLogoChanged)
    Q_PROPERTY(double logoPadding READ logoPadding WRITE setLogoPadding NOTIFY logoPaddingChanged)
    Q_PROPERTY(qint64 logoPosition READ logoPosition WRITE setLogoPosition NOTIFY logoPositionChanged)
    Q_PROPERTY(QImage logoImage READ logoImage WRITE setLogoImage NOTIFY logoImageChanged)
    Q_PROPERTY(double logoScale READ logoScale WRITE setLogoScale NOTIFY logoScaleChanged)
    Q_PROPERTY(bool drawBackground READ drawBackground WRITE setDrawBackground NOTIFY drawBackgroundChanged)
    Q_PROPERTY(QString backgroundType READ backgroundType WRITE setBackgroundType NOTIFY backgroundTypeChanged)
    Q_PROPERTY(corvane::RgbaColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QImage backgroundImage READ backgroundImage WRITE setBackgroundImage NOTIFY backgroundImageChanged)
    Q_PROPERTY(double backgroundCornerRadius READ backgroundCornerRadius WRITE setBackgroundCornerRadius NOTIFY backgroundCornerRadiusChanged)
    Q_PROPERTY(corvane::RgbaColor backgroundBorderColor READ backgroundBorderColor WRITE setBackgroundBorderColor NOTIFY backgroundBorderColorChanged)
    Q_PROPERTY(double backgroundBorderWidth READ backgroundBorderWidth WRITE setBackgroundBorderWidth NOTIFY backgroundBorderWidthChanged)
    Q_PROPERTY(std::shared_ptr<corvane::GradientSettingsObject> backgroundGradientSettings READ backgroundGradientSettings WRITE setBackgroundGradientSettings NOTIFY backgroundGradientSettingsChanged)
    Q_PROPERTY(double backgroundAlpha READ backgroundAlpha WRITE setBackgroundAlpha NOTIFY backgroundAlphaChanged)
    Q_PROPERTY(QString dynamicBackgroundType READ dynamicBackgroundType WRITE setDynamicBackgroundType NOTIFY dynamicBackgroundTypeChanged)
    Q_PROPERTY(double dynamicBackgroundTime READ dynamicBackgroundTime WRITE setDynamicBackgroundTime NOTIFY dynamicBackgroundTimeChanged)
    Q_PROPERTY(QString customDynamicBackgroundName READ customDynamicBackgroundName WRITE setCustomDynamicBackgroundName NOTIFY customDynamicBackgroundNameChanged)
    Q_PROPERTY(bool drawWindow READ drawWindow WRITE setDrawWindow NOTIFY drawWindowChanged)
    Q_PROPERTY(corvane::RgbaColor windowColor READ windowColor WRITE setWindowColor NOTIFY windowColorChanged)
    Q_PROPERTY(bool windowDrawButtons READ windowDrawButtons WRITE setWindowDrawButtons NOTIFY windowDrawButtonsChanged)
    Q_PROPERTY(bool windowUsesThemeColor READ windowUsesThemeColor WRITE setWindowUsesThemeColor NOTIFY windowUsesThemeColorChanged)
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    Q_PROPERTY(double animationDuration READ animationDuration WRITE setAnimationDuration NOTIFY animationDurationChanged)
    Q_PROPERTY(double animationFramerate READ animationFramerate WRITE setAnimationFramerate NOTIFY animationFramerateChanged)
    Q_PROPERTY(bool drawOverlay READ drawOverlay WRITE setDrawOverlay NOTIFY drawOverlayChanged)
    Q_PROPERTY(QImage overlayImage READ overlayImage WRITE setOverlayImage NOTIFY overlayImageChanged)
    Q_PROPERTY(std::shared_ptr<corvane::OverlayShapesObject> overlayShapes READ overlayShapes WRITE setOverlayShapes NOTIFY overlayShapesChanged)
    Q_PROPERTY(corvane::RgbaColor overlayBackColor READ overlayBackColor WRITE setOverlayBackColor NOTIFY overlayBackColorChanged)
    Q_PROPERTY(double overlayFirstInnerShapeCornerRadius READ overlayFirstInnerShapeCornerRadius WRITE setOverlayFirstInnerShapeCornerRadius NOTIFY overlayFirstInnerShapeCornerRadiusChanged)
    Q_PROPERTY(bool canChangeCursorSize READ canChangeCursorSize WRITE setCanChangeCursorSize NOTIFY canChangeCursorSizeChanged)
    Q_PROPERTY(qint64 updateCount READ updateCount WRITE setUpdateCount NOTIFY updateCountChanged)
    Q_PROPERTY(qint64 updateSettingsViewsCount READ updateSettingsViewsCount WRITE setUpdateSettingsViewsCount NOTIFY updateSettingsViewsCountChanged)

public:
    // Called after a change with the object and whether the set of settings panels may change.
    using ChangeCallback = std::function<void(SettingsObject&, bool settingsViewsChanged)>;

    // Every property at its default (five colours drawn at random), registered for its own counters.
    SettingsObject();
    ~SettingsObject() override;
    SettingsObject(const SettingsObject&) = delete;
    SettingsObject& operator=(const SettingsObject&) = delete;
    // From now on, an object that goes leaves its baseline to the end of the process instead of
    // freeing it: the program is ending, and freeing the stored and converted copies of a movie of
    // a hundred thousand effects entry by entry would only hold its end up. Called once the
    // documents are written at quit.
    static void leaveBaselinesToProcessEnd();

    // The document whose settings the object shows; never owned.
    std::weak_ptr<CorvaneDocument> document;
    // Shows another document's settings from now on (before they are loaded): the effects lists
    // kept for the last document's Undo and Redo go, so that a document left holds no memory here.
    // The same document keeps them.
    void showDocument(const std::shared_ptr<CorvaneDocument>& shown);
    // The one change callback; none accepts changes silently.
    ChangeCallback settingsChangesActions;
    // While set, the callback is never called (nor later for what happened meanwhile).
    bool pauseObservation = false;

    // 1 while the object observes itself, 0 inside an outermost bracket, below 0 when nested.
    int observerInstalledCount() const { return observerInstalledCount_; }
    bool isObservingItself() const { return observesUpdateCount_ && observesUpdateSettingsViewsCount_; }

    // The keys whose change is a change of "updateCount" (75) and of "updateSettingsViewsCount" (4).
    static const QStringList& keyPathsForValuesAffectingUpdateCount();
    static const QStringList& keyPathsForValuesAffectingUpdateSettingsViewsCount();

    // A notice of the self-observation: calls the callback, unless paused, with true for
    // "updateSettingsViewsCount" and false for any other key path.
    void handleChange(const QString& keyPath);

    // The observer bracket around bulk assignments. Entry takes the self-observation away when it
    // leaves the outermost level; exit puts it back when it returns there. Entries and exits must
    // match; ObserverBracket pairs them.
    void enterObserverBracket();
    void exitObserverBracket();

    // The snapshot side: the core attributes from the properties, and back. Applying reports one
    // change with the settings-views flag set.
    SnapshotAttributes snapshotAttributes() const;
    void apply(const SnapshotAttributes& attributes);
    // The clock the timed items count on in the object: the trimmed movie's (from the trim's
    // start), or the whole movie's while the trim mode shows all of it. A record always counts on
    // the trimmed clock, whichever the object shows: snapshotSettings() gives the items back on
    // it and update() takes them from it, so that the whole movie's clock never leaves the editor.
    enum class ItemsClock { trimmed, wholeMovie };
    ItemsClock itemsClock() const { return itemsClock_; }
    // Moves the items onto the clock by the trim's start (shiftTimedItems()); announces nothing.
    void setItemsClock(ItemsClock clock);
    // A trim in 1/600 s, an end of 0 being the movie's.
    struct Trim {
        qint64 start = 0;
        qint64 end = 0;
        bool operator==(const Trim&) const = default;
    };
    // The record's trim, read as update() reads it.
    static Trim trimOf(const SnapshotSettings& settings);
    Trim trim() const { return {startTime_, endTime_}; }
    // The record on this object's trim, its timed items counted from that trim's start so that
    // none moves on the whole movie: the record as it would be had the trim been stored with it.
    SnapshotSettings withOwnTrim(SnapshotSettings settings) const;

    // A new record (new id, empty name) of the snapshot, animation and movie sides. After a load,
    // those sides are the loaded record's but where a value of the object has changed since.
    SnapshotSettings snapshotSettings() const;
    // The same with the items on the object's own clock: what the preview of the editor shows.
    SnapshotSettings shownSnapshotSettings() const;
    // Loads a whole record as one change: the callback runs once, with false, after every value
    // holds. Clears pauseObservation. The record becomes the baseline of snapshotSettings().
    void update(const SnapshotSettings& settings);
    // The same with the movie's lists made already, when they were made of this record's.
    void update(const SnapshotSettings& settings, MovieLists lists);

    // The movie side. Applying reports nothing; the caller does.
    MovieAttributes movieAttributes() const;
    void apply(const MovieAttributes& attributes);
    void apply(const MovieAttributes& attributes, MovieLists lists);
    // Moves every timed item (the effects, the bubble's, the annotations and the subtitles) by the
    // offset, in place: the lists stay the ones held, and nothing is announced.
    void shiftTimedItems(const RationalTime& offset);
    // The two animation properties; reports one change with the settings-views flag set.
    void apply(const AnimationAttributes& attributes);
    AnnotationsAttributes annotationsAttributes() const;

    const QString& imageSize() const { return imageSize_; }
    double textContentPadding() const { return textContentPadding_; }
    const QString& textFontName() const { return textFontName_; }
    double textFontSize() const { return textFontSize_; }
    const QString& textThemeName() const { return textThemeName_; }
    const QString& textLanguageName() const { return textLanguageName_; }
    double imageContentPadding() const { return imageContentPadding_; }
    bool imageDrawShadow() const { return imageDrawShadow_; }
    const RgbaColor& imageShadowColor() const { return imageShadowColor_; }
    double imageShadowSize() const { return imageShadowSize_; }
    double imageShadowAngle() const { return imageShadowAngle_; }
    double imageShadowBlur() const { return imageShadowBlur_; }
    double imageCornerRadius() const { return imageCornerRadius_; }
    const RgbaColor& imageBorderColor() const { return imageBorderColor_; }
    double imageBorderWidth() const { return imageBorderWidth_; }
    double imageRotation() const { return imageRotation_; }
    bool imageApplyPerspective() const { return imageApplyPerspective_; }
    const QPointF& imagePerspectivePoint() const { return imagePerspectivePoint_; }
    bool movieKeepOriginalAudio() const { return movieKeepOriginalAudio_; }
    const EffectSettingsList& movieEffects() const { return movieEffects_; }
    double movieCursorSize() const { return movieCursorSize_; }
    bool movieCropAnimation() const { return movieCropAnimation_; }
    bool showVideoComment() const { return showVideoComment_; }
    double videoCommentPadding() const { return videoCommentPadding_; }
    double videoCommentSize() const { return videoCommentSize_; }
    double videoCommentZoom() const { return videoCommentZoom_; }
    qint64 videoCommentPosition() const { return videoCommentPosition_; }
    qint64 videoCommentBorderType() const { return videoCommentBorderType_; }
    const RgbaColor& videoCommentBorderColor() const { return videoCommentBorderColor_; }
    double videoCommentBorderWidth() const { return videoCommentBorderWidth_; }
    const EffectSettingsList& videoCommentEffetcs() const { return videoCommentEffetcs_; }
    bool hasSubstitles() const { return hasSubstitles_; }
    const std::shared_ptr<SubtitlesObject>& subtitles() const { return subtitles_; }
    const QString& subtitlesFontName() const { return subtitlesFontName_; }
    double subtitlesAbsoluteFontSize() const { return subtitlesAbsoluteFontSize_; }
    const RgbaColor& subtitlesColor() const { return subtitlesColor_; }
    double subtitlesPadding() const { return subtitlesPadding_; }
    double subtitlesMargin() const { return subtitlesMargin_; }
    const QString& subtitlesPosition() const { return subtitlesPosition_; }
    const QString& subtitlesBackgroundType() const { return subtitlesBackgroundType_; }
    const RgbaColor& subtitlesBackgroundColor() const { return subtitlesBackgroundColor_; }
    double subtitlesBackgroundBlur() const { return subtitlesBackgroundBlur_; }
    bool showHotKeys() const { return showHotKeys_; }
    const QString& hotKeysPosition() const { return hotKeysPosition_; }
    double hotKeysPadding() const { return hotKeysPadding_; }
    double hotKeysScale() const { return hotKeysScale_; }
    const QString& hotKeysTheme() const { return hotKeysTheme_; }
    bool hasAnnotations() const { return hasAnnotations_; }
    const AnnotationSettingsList& annotations() const { return annotations_; }
    bool hideEmail() const { return hideEmail_; }
    qint64 startTime() const { return startTime_; }
    qint64 endTime() const { return endTime_; }
    bool drawLogo() const { return drawLogo_; }
    double logoPadding() const { return logoPadding_; }
    qint64 logoPosition() const { return logoPosition_; }
    const QImage& logoImage() const { return logoImage_; }
    double logoScale() const { return logoScale_; }
    bool drawBackground() const { return drawBackground_; }
    const QString& backgroundType() const { return backgroundType_; }
    const RgbaColor& backgroundColor() const { return backgroundColor_; }
    const QImage& backgroundImage() const { return backgroundImage_; }
    double backgroundCornerRadius() const { return backgroundCornerRadius_; }
    const RgbaColor& backgroundBorderColor() const { return backgroundBorderColor_; }
    double backgroundBorderWidth() const { return backgroundBorderWidth_; }
    const std::shared_ptr<GradientSettingsObject>& backgroundGradientSettings() const { return backgroundGradientSettings_; }
    double backgroundAlpha() const { return backgroundAlpha_; }
    const QString& dynamicBackgroundType() const { return dynamicBackgroundType_; }
    double dynamicBackgroundTime() const { return dynamicBackgroundTime_; }
    const QString& customDynamicBackgroundName() const { return customDynamicBackgroundName_; }
    bool drawWindow() const { return drawWindow_; }
    const RgbaColor& windowColor() const { return windowColor_; }
    bool windowDrawButtons() const { return windowDrawButtons_; }
    bool windowUsesThemeColor() const { return windowUsesThemeColor_; }
    bool animated() const { return animated_; }
    double animationDuration() const { return animationDuration_; }
    double animationFramerate() const { return animationFramerate_; }
    bool drawOverlay() const { return drawOverlay_; }
    const QImage& overlayImage() const { return overlayImage_; }
    const std::shared_ptr<OverlayShapesObject>& overlayShapes() const { return overlayShapes_; }
    const RgbaColor& overlayBackColor() const { return overlayBackColor_; }
    double overlayFirstInnerShapeCornerRadius() const { return overlayFirstInnerShapeCornerRadius_; }
    bool canChangeCursorSize() const { return canChangeCursorSize_; }
    qint64 updateCount() const { return updateCount_; }
    qint64 updateSettingsViewsCount() const { return updateSettingsViewsCount_; }

    void setImageSize(QString value);
    void setTextContentPadding(double value);
    void setTextFontName(QString value);
    void setTextFontSize(double value);
    void setTextThemeName(QString value);
    void setTextLanguageName(QString value);
    void setImageContentPadding(double value);
    void setImageDrawShadow(bool value);
    void setImageShadowColor(RgbaColor value);
    void setImageShadowSize(double value);
    void setImageShadowAngle(double value);
    void setImageShadowBlur(double value);
    void setImageCornerRadius(double value);
    void setImageBorderColor(RgbaColor value);
    void setImageBorderWidth(double value);
    void setImageRotation(double value);
    void setImageApplyPerspective(bool value);
    void setImagePerspectivePoint(QPointF value);
    void setMovieKeepOriginalAudio(bool value);
    void setMovieEffects(EffectSettingsList value);
    void setMovieCursorSize(double value);
    void setMovieCropAnimation(bool value);
    void setShowVideoComment(bool value);
    void setVideoCommentPadding(double value);
    void setVideoCommentSize(double value);
    void setVideoCommentZoom(double value);
    void setVideoCommentPosition(qint64 value);
    void setVideoCommentBorderType(qint64 value);
    void setVideoCommentBorderColor(RgbaColor value);
    void setVideoCommentBorderWidth(double value);
    void setVideoCommentEffetcs(EffectSettingsList value);
    void setHasSubstitles(bool value);
    void setSubtitles(std::shared_ptr<SubtitlesObject> value);
    void setSubtitlesFontName(QString value);
    void setSubtitlesAbsoluteFontSize(double value);
    void setSubtitlesColor(RgbaColor value);
    void setSubtitlesPadding(double value);
    void setSubtitlesMargin(double value);
    void setSubtitlesPosition(QString value);
    void setSubtitlesBackgroundType(QString value);
    void setSubtitlesBackgroundColor(RgbaColor value);
    void setSubtitlesBackgroundBlur(double value);
    void setShowHotKeys(bool value);
    void setHotKeysPosition(QString value);
    void setHotKeysPadding(double value);
    void setHotKeysScale(double value);
    void setHotKeysTheme(QString value);
    void setHasAnnotations(bool value);
    void setAnnotations(AnnotationSettingsList value);
    void setHideEmail(bool value);
    void setStartTime(qint64 value);
    void setEndTime(qint64 value);
    void setDrawLogo(bool value);
    void setLogoPadding(double value);
    void setLogoPosition(qint64 value);
    void setLogoImage(QImage value);
    void setLogoScale(double value);
    void setDrawBackground(bool value);
    void setBackgroundType(QString value);
    void setBackgroundColor(RgbaColor value);
    void setBackgroundImage(QImage value);
    void setBackgroundCornerRadius(double value);
    void setBackgroundBorderColor(RgbaColor value);
    void setBackgroundBorderWidth(double value);
    void setBackgroundGradientSettings(std::shared_ptr<GradientSettingsObject> value);
    void setBackgroundAlpha(double value);
    void setDynamicBackgroundType(QString value);
    void setDynamicBackgroundTime(double value);
    void setCustomDynamicBackgroundName(QString value);
    void setDrawWindow(bool value);
    void setWindowColor(RgbaColor value);
    void setWindowDrawButtons(bool value);
    void setWindowUsesThemeColor(bool value);
    void setAnimated(bool value);
    void setAnimationDuration(double value);
    void setAnimationFramerate(double value);
    void setDrawOverlay(bool value);
    void setOverlayImage(QImage value);
    void setOverlayShapes(std::shared_ptr<OverlayShapesObject> value);
    void setOverlayBackColor(RgbaColor value);
    void setOverlayFirstInnerShapeCornerRadius(double value);
    void setCanChangeCursorSize(bool value);
    void setUpdateCount(qint64 value);
    void setUpdateSettingsViewsCount(qint64 value);

signals:
    void imageSizeChanged();
    void textContentPaddingChanged();
    void textFontNameChanged();
    void textFontSizeChanged();
    void textThemeNameChanged();
    void textLanguageNameChanged();
    void imageContentPaddingChanged();
    void imageDrawShadowChanged();
    void imageShadowColorChanged();
    void imageShadowSizeChanged();
    void imageShadowAngleChanged();
    void imageShadowBlurChanged();
    void imageCornerRadiusChanged();
    void imageBorderColorChanged();
    void imageBorderWidthChanged();
    void imageRotationChanged();
    void imageApplyPerspectiveChanged();
    void imagePerspectivePointChanged();
    void movieKeepOriginalAudioChanged();
    void movieEffectsChanged();
    void movieCursorSizeChanged();
    void movieCropAnimationChanged();
    void showVideoCommentChanged();
    void videoCommentPaddingChanged();
    void videoCommentSizeChanged();
    void videoCommentZoomChanged();
    void videoCommentPositionChanged();
    void videoCommentBorderTypeChanged();
    void videoCommentBorderColorChanged();
    void videoCommentBorderWidthChanged();
    void videoCommentEffetcsChanged();
    void hasSubstitlesChanged();
    void subtitlesChanged();
    void subtitlesFontNameChanged();
    void subtitlesAbsoluteFontSizeChanged();
    void subtitlesColorChanged();
    void subtitlesPaddingChanged();
    void subtitlesMarginChanged();
    void subtitlesPositionChanged();
    void subtitlesBackgroundTypeChanged();
    void subtitlesBackgroundColorChanged();
    void subtitlesBackgroundBlurChanged();
    void showHotKeysChanged();
    void hotKeysPositionChanged();
    void hotKeysPaddingChanged();
    void hotKeysScaleChanged();
    void hotKeysThemeChanged();
    void hasAnnotationsChanged();
    void annotationsChanged();
    void hideEmailChanged();
    void startTimeChanged();
    void endTimeChanged();
    void drawLogoChanged();
    void logoPaddingChanged();
    void logoPositionChanged();
    void logoImageChanged();
    void logoScaleChanged();
    void drawBackgroundChanged();
    void backgroundTypeChanged();
    void backgroundColorChanged();
    void backgroundImageChanged();
    void backgroundCornerRadiusChanged();
    void backgroundBorderColorChanged();
    void backgroundBorderWidthChanged();
    void backgroundGradientSettingsChanged();
    void backgroundAlphaChanged();
    void dynamicBackgroundTypeChanged();
    void dynamicBackgroundTimeChanged();
    void customDynamicBackgroundNameChanged();
    void drawWindowChanged();
    void windowColorChanged();
    void windowDrawButtonsChanged();
    void windowUsesThemeColorChanged();
    void animatedChanged();
    void animationDurationChanged();
    void animationFramerateChanged();
    void drawOverlayChanged();
    void overlayImageChanged();
    void overlayShapesChanged();
    void overlayBackColorChanged();
    void overlayFirstInnerShapeCornerRadiusChanged();
    void canChangeCursorSizeChanged();
    void updateCountChanged();
    void updateSettingsViewsCountChanged();

private:
    enum class Dependency { none, updateCount, updateSettingsViewsCount };

    template <class T>
    void store(T& field, T value, void (SettingsObject::*changed)(), Dependency dependency)
    {
        field = std::move(value);
        emit(this->*changed)();
        announce(dependency);
    }
    // What the dependency of a key makes of its change: a change of that counter too.
    void announce(Dependency dependency);
    // The one notice of a bulk update of one side.
    void reportSettingsViewsChange();

    QString imageSize_;
    double textContentPadding_ = 10.0;
    QString textFontName_;
    double textFontSize_ = 13.0;
    QString textThemeName_;
    QString textLanguageName_;
    double imageContentPadding_ = 10.0;
    bool imageDrawShadow_ = false;
    RgbaColor imageShadowColor_ = randomColor();
    double imageShadowSize_ = 0;
    double imageShadowAngle_ = 0;
    double imageShadowBlur_ = 0;
    double imageCornerRadius_ = 0;
    RgbaColor imageBorderColor_ = randomColor();
    double imageBorderWidth_ = 0;
    double imageRotation_ = 0;
    bool imageApplyPerspective_ = false;
    QPointF imagePerspectivePoint_;
    bool movieKeepOriginalAudio_ = true;
    EffectSettingsList movieEffects_;
    double movieCursorSize_ = 50.0;
    bool movieCropAnimation_ = true;
    bool showVideoComment_ = true;
    double videoCommentPadding_ = 100.0;
    double videoCommentSize_ = 300.0;
    double videoCommentZoom_ = 1.0;
    qint64 videoCommentPosition_ = 0;
    qint64 videoCommentBorderType_ = 0;
    RgbaColor videoCommentBorderColor_{1, 1, 1, 1}; // white
    double videoCommentBorderWidth_ = 15.0;
    EffectSettingsList videoCommentEffetcs_;
    bool hasSubstitles_ = false;
    std::shared_ptr<SubtitlesObject> subtitles_ = std::make_shared<SubtitlesObject>();
    QString subtitlesFontName_;
    double subtitlesAbsoluteFontSize_ = 16.0;
    RgbaColor subtitlesColor_{0, 0, 0, 1}; // black
    double subtitlesPadding_ = 0;
    double subtitlesMargin_ = 0;
    QString subtitlesPosition_ = QStringLiteral("bottomCenter");
    QString subtitlesBackgroundType_ = QStringLiteral("none");
    RgbaColor subtitlesBackgroundColor_{0, 0, 0, 0}; // clear
    double subtitlesBackgroundBlur_ = 0;
    bool showHotKeys_ = false;
    QString hotKeysPosition_ = QStringLiteral("bottomCenter");
    double hotKeysPadding_ = 0.1;
    double hotKeysScale_ = 0.1;
    QString hotKeysTheme_ = QStringLiteral("gray");
    bool hasAnnotations_ = false;
    AnnotationSettingsList annotations_;
    bool hideEmail_ = false;
    qint64 startTime_ = 0;
    qint64 endTime_ = 0;
    bool drawLogo_ = false;
    double logoPadding_ = 10.0;
    qint64 logoPosition_ = 0;
    QImage logoImage_;
    double logoScale_ = 1.0;
    bool drawBackground_ = false;
    QString backgroundType_ = QStringLiteral("color");
    RgbaColor backgroundColor_ = randomColor();
    QImage backgroundImage_;
    double backgroundCornerRadius_ = 0;
    RgbaColor backgroundBorderColor_ = randomColor();
    double backgroundBorderWidth_ = 0;
    std::shared_ptr<GradientSettingsObject> backgroundGradientSettings_ = std::make_shared<GradientSettingsObject>();
    double backgroundAlpha_ = 1.0;
    QString dynamicBackgroundType_ = QStringLiteral("simplewaves");
    double dynamicBackgroundTime_ = 0;
    QString customDynamicBackgroundName_;
    bool drawWindow_ = false;
    RgbaColor windowColor_ = randomColor();
    bool windowDrawButtons_ = false;
    bool windowUsesThemeColor_ = false;
    bool animated_ = false;
    double animationDuration_ = 2.0;
    double animationFramerate_ = 15.0;
    bool drawOverlay_ = false;
    QImage overlayImage_;
    std::shared_ptr<OverlayShapesObject> overlayShapes_ = std::make_shared<OverlayShapesObject>();
    RgbaColor overlayBackColor_{0, 0, 0, 1}; // black
    double overlayFirstInnerShapeCornerRadius_ = 0;
    bool canChangeCursorSize_ = true;
    qint64 updateCount_ = 0;
    qint64 updateSettingsViewsCount_ = 0;

    int observerInstalledCount_ = 0;
    QMetaObject::Connection observesUpdateCount_;
    QMetaObject::Connection observesUpdateSettingsViewsCount_;
    // The record last loaded whole, against which snapshotSettings() keeps what was not changed.
    std::optional<SettingsBaseline> baseline_;
    ItemsClock itemsClock_ = ItemsClock::trimmed;
    // The record of the properties alone, its items on the clock asked for.
    SnapshotSettings convertedSettings(ItemsClock clock = ItemsClock::trimmed) const;
    // The same with the loaded values kept where nothing changed them (the baseline's).
    SnapshotSettings settingsOn(ItemsClock clock) const;
    // The movie attributes last applied: what the properties do not hold (the frame rate, the
    // bubble's face size, corner radius and border unit) is kept from them on the way out.
    MovieAttributes appliedMovieAttributes_;
    // What each long list made last, while the list is that one: the record of a movie of a
    // hundred thousand effects would otherwise convert them all again. A list changes by being
    // replaced, or in place by shiftTimedItems(), which forgets what they made.
    template <class Form, class Record>
    struct Made {
        Form of;
        Record made;
    };
    mutable Made<EffectSettingsList, SharedList<EffectAttributes>> effectsMade_;
    mutable Made<EffectSettingsList, SharedList<EffectAttributes>> bubbleEffectsMade_;
    mutable Made<std::shared_ptr<SubtitlesObject>, SharedList<SubtitleAttributes>> subtitlesMade_;
    SharedList<EffectAttributes> effectsMade(const EffectSettingsList& effects,
                                             Made<EffectSettingsList, SharedList<EffectAttributes>>& made) const;
    // The movie's effects lists held lately, the one held now among them, with what they made: an
    // Undo or Redo brings back the record of one, whose hundred thousand effects would otherwise be
    // made and converted again. The shown document's only; forgotten with what the lists made.
    static constexpr std::size_t effectsListsKept = 4;
    mutable std::vector<MadeEffects> effectsMadeLately_;
    void keepMadeEffects(const SharedList<EffectAttributes>& read,
                         const Made<EffectSettingsList, SharedList<EffectAttributes>>& made) const;
    SharedList<SubtitleAttributes> subtitlesMade() const;
    // A record's timed items moved as the export moves them (corvane::shiftTimedItems()).
    static void shiftRecordItems(SnapshotSettings& settings, const RationalTime& offset);
    // A bubble border type that no index stands for (rectangle, custom), kept until
    // videoCommentBorderType is set.
    std::optional<VideoCommentAttributes::BorderType> keptVideoCommentBorderType_;
};

// Holds an observer bracket open for its lifetime.
class ObserverBracket {
public:
    explicit ObserverBracket(SettingsObject& object) : object_(object) { object_.enterObserverBracket(); }
    ~ObserverBracket() { object_.exitObserverBracket(); }
    ObserverBracket(const ObserverBracket&) = delete;
    ObserverBracket& operator=(const ObserverBracket&) = delete;

private:
    SettingsObject& object_;
};

} // namespace corvane
