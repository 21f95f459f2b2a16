// The snapshot side of the settings object: its properties to and from the core's snapshot
// attributes, and whole settings records.
#include "Corvane/settings/ImageSize.h"
#include "Corvane/settings/OptionLists.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SettingsValueConversion.h"
#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/model/movie/TimedItemsShift.h"

#include <cmath>

namespace corvane {
namespace {

// The size request of a preset name; a text that names no preset is a request of its own.
std::string sizeRequest(const QString& imageSize)
{
    // The match is by name, so a custom size typed as plain text falls through and is stored word
    // for word.
    const auto preset = ImageSize::find(imageSize, ImageSize::builtIns());
    return (preset ? preset->value : imageSize).toStdString();
}

// The name of the first built-in preset with that request. A request that no preset makes is
// kept as it is, so that it survives the next save; an empty one is "Auto".
QString sizeName(const std::optional<std::string>& request)
{
    // An absent request is read as empty text, so both take the same path below.
    const QString value = QString::fromStdString(request.value_or(std::string()));
    // Presets are compared before the test for empty text, and the first match wins: where two
    // presets share one request, the later one's name comes back as the earlier one's.
    for (const ImageSize& preset : ImageSize::builtIns())
        if (preset.value == value) return preset.name;
    return value.isEmpty() ? ImageSize::automatic().name : value;
}

// The dynamic background time in units of 1/600 s. A time that has no such count (not finite,
// beyond 64 bits) is the start of the animation.
MediaTime dynamicTime(double seconds)
{
    // Rounding down gives a whole count: 1.2345 s is 740.7 units, kept as 740, which reads back as
    // about 1.2333 s.
    const double units = std::floor(seconds * 600);
    // A NaN or an infinity passes through floor unchanged and is caught here, together with counts
    // too large for 64 bits.
    return {fitsInt64(units) ? units : 0, 600};
}

// The way back from dynamicTime. A stored time whose seconds are not finite loads as 0, so the
// property gets a usable number.
double dynamicSeconds(const MediaTime& time)
{
    const double seconds = time.seconds();
    return std::isfinite(seconds) ? seconds : 0;
}

// An index outside the list picks the first option. The list must hold at least one entry, because
// validIndex answers 0 for an empty list too.
template <class T>
T optionAt(const std::vector<T>& options, qint64 index)
{
    return options[validIndex(index, options.size())];
}

// The first inner shape's corner radius is a property of its own on the settings object, so it has
// to be written back into the shapes on the way out. The list comes by value: the change lands in
// a copy and the held shapes stay as they are. With no inner shapes the radius goes nowhere.
std::vector<OverlayShape> outgoingInnerShapes(std::vector<OverlayShape> shapes, double firstCornerRadius)
{
    if (!shapes.empty()) shapes.front().borderAttributes.cornerRadius = firstCornerRadius;
    return shapes;
}

} // namespace

// Builds the attributes afresh from the properties and changes nothing in the object. It mirrors
// apply, so a conversion changed in one needs its inverse changed in the other. Fields not
// assigned here keep the defaults of SnapshotAttributes.
SnapshotAttributes SettingsObject::snapshotAttributes() const
{
    SnapshotAttributes attributes;
    attributes.drawBackground = drawBackground_;
    attributes.drawIntermediate = drawWindow_;
    attributes.drawLogo = drawLogo_;
    attributes.drawOverlay = drawOverlay_;
    attributes.imageSize = sizeRequest(imageSize_);

    TextAttributes& text = attributes.textAttributes;
    text.fontName = textFontName_.toStdString();
    text.fontSize = textFontSize_;
    // The text padding is stored doubled and apply halves it again: a property of 8 is stored as
    // 16 and loads as 8. The two factors have to change together.
    text.padding = Padding(2 * textContentPadding_);
    text.language = SyntaxHighlighting::shared().identifier(textLanguageName_).toStdString();
    text.theme = textThemeName_.toStdString();

    ImageAttributes& image = attributes.imageAttributes;
    image.padding = Padding(imageContentPadding_);
    image.drawShadow = imageDrawShadow_;
    image.shadowAttributes.color = Color(imageShadowColor_);
    // The offset is fixed at zero and apply does not read it; the shadow is described by angle,
    // size and blur.
    image.shadowAttributes.offset = {0, 0};
    image.shadowAttributes.angle = imageShadowAngle_;
    image.shadowAttributes.size = imageShadowSize_;
    image.shadowAttributes.blur = imageShadowBlur_;
    image.borderAttributes = BorderAttributes(Color(imageBorderColor_), imageBorderWidth_, imageCornerRadius_);
    image.imageEffectsAttributes.rotation = imageRotation_;
    image.imageEffectsAttributes.perpectivePoint = modelPoint(imagePerspectivePoint_);

    LogoAttributes& logo = attributes.logoAttributes;
    logo.logo = modelImage(logoImage_);
    logo.position = optionAt(allPositions(), logoPosition_);
    // The 10s are constants without a property. apply reads the logo padding back from the leading
    // side alone.
    logo.padding = Padding(10, logoPadding_, 10, logoPadding_);
    logo.scale = logoScale_;

    BackgroundAttributes& background = attributes.backgroundAttributes;
    // The type is held as text, so a text that names no type falls back to a plain colour.
    background.type = fromText<BackgroundAttributes::BackgroundType>(backgroundType_.toStdString())
                          .value_or(BackgroundAttributes::BackgroundType::color);
    background.color = Color(backgroundColor_);
    background.alpha = backgroundAlpha_;
    background.borderAttributes.color = Color(backgroundBorderColor_);
    background.borderAttributes.width = backgroundBorderWidth_;
    background.borderAttributes.cornerRadius = backgroundCornerRadius_;
    // Without a gradient object the defaults of GradientSettings are written, so the record has a
    // gradient either way.
    background.gradientAttributes = backgroundGradientSettings_ ? backgroundGradientSettings_->settings.gradientAttributes()
                                                                : GradientSettings().gradientAttributes();
    background.imageAttributes.image = modelImage(backgroundImage_);
    background.dynamicAttributes.dymanicType = fromText<DynamicAttributes::DynamicType>(dynamicBackgroundType_.toStdString())
                                                   .value_or(DynamicAttributes::DynamicType::simplewaves);
    background.dynamicAttributes.time = dynamicTime(dynamicBackgroundTime_);
    background.dynamicAttributes.primaryColor = Color::hex("#000000");
    background.dynamicAttributes.customName = customDynamicBackgroundName_.toStdString();

    IntermediateAttributes& window = attributes.intermediateAttributes;
    window.drawButtons = windowDrawButtons_;
    window.useThemeColor = windowUsesThemeColor_;
    window.color = Color(windowColor_);

    OverlayAttributes& overlay = attributes.overlayAttributes;
    overlay.image = modelImage(overlayImage_);
    // Without a shapes object the outer and inner shapes keep the defaults of OverlayAttributes.
    if (overlayShapes_) {
        overlay.outerShape = overlayShapes_->outerShape;
        overlay.innerShapes = outgoingInnerShapes(overlayShapes_->innerShapes, overlayFirstInnerShapeCornerRadius_);
    }
    overlay.backColor = Color(overlayBackColor_);

    // This assigns the whole annotations value, so hideEmail has to be set after it or it would be
    // overwritten.
    attributes.annotationsAttributes = annotationsAttributes();
    attributes.annotationsAttributes.redactionAttributes.hideEmail = hideEmail_;
    return attributes;
}

// Loads every property through its setter inside one observer bracket, then reports the change to
// the settings views once, after the bracket is closed. When update calls this, the bracket is
// nested in update's own.
void SettingsObject::apply(const SnapshotAttributes& attributes)
{
    enterObserverBracket();
    setImageSize(sizeName(attributes.imageSize));

    const TextAttributes& text = attributes.textAttributes;
    const QString fontName = QString::fromStdString(text.fontName.value_or(std::string()));
    setTextFontName(fontName.isEmpty() ? QStringLiteral("Monaco") : fontName);
    setTextFontSize(text.fontSize);
    setTextContentPadding(text.padding.top * 0.5);
    setTextThemeName(QString::fromStdString(text.theme.value_or(std::string())));
    // The record stores the language's identifier while the property holds its display name;
    // snapshotAttributes translates it back.
    setTextLanguageName(SyntaxHighlighting::shared().displayName(QString::fromStdString(text.language)));

    const ImageAttributes& image = attributes.imageAttributes;
    setImageContentPadding(image.padding.top);
    setImageDrawShadow(image.drawShadow);
    setImageShadowColor(image.shadowAttributes.color.rgba);
    setImageShadowAngle(image.shadowAttributes.angle);
    setImageShadowSize(image.shadowAttributes.size);
    setImageShadowBlur(image.shadowAttributes.blur);
    setImageCornerRadius(image.borderAttributes.cornerRadius);
    setImageBorderWidth(image.borderAttributes.width);
    setImageBorderColor(image.borderAttributes.color.rgba);
    setImageRotation(image.imageEffectsAttributes.rotation);
    setImagePerspectivePoint(settingsPoint(image.imageEffectsAttributes.perpectivePoint));

    const LogoAttributes& logo = attributes.logoAttributes;
    setDrawLogo(attributes.drawLogo);
    setLogoImage(settingsImage(logo.logo));
    setLogoPadding(logo.padding.leading);
    setLogoPosition(indexIn(allPositions(), logo.position));
    setLogoScale(logo.scale);

    const BackgroundAttributes& background = attributes.backgroundAttributes;
    setDrawBackground(attributes.drawBackground);
    // A type missing from backgroundTypes() selects the first entry. indexIn gives no negative
    // index, so the cast below is sound as long as the list is not empty.
    const auto backgroundTypeIndex = indexIn(backgroundTypes(), background.type);
    setBackgroundType(QString::fromUtf8(toText(backgroundTypes()[static_cast<std::size_t>(backgroundTypeIndex)])));
    setBackgroundColor(background.color.rgba);
    setBackgroundImage(settingsImage(background.imageAttributes.image));
    setBackgroundCornerRadius(background.borderAttributes.cornerRadius);
    setBackgroundBorderColor(background.borderAttributes.color.rgba);
    setBackgroundBorderWidth(background.borderAttributes.width);
    // Each load makes a new gradient object, so anyone still holding the former one keeps the old
    // values.
    setBackgroundGradientSettings(std::make_shared<GradientSettingsObject>(GradientSettings(background.gradientAttributes)));
    setBackgroundAlpha(background.alpha);
    const DynamicAttributes& dynamic = background.dynamicAttributes;
    setDynamicBackgroundType(QString::fromUtf8(toText(corvane::dynamicBackgroundType(dynamic.dymanicType))));
    setDynamicBackgroundTime(dynamicSeconds(dynamic.time));
    setCustomDynamicBackgroundName(QString::fromStdString(dynamic.customName));

    const IntermediateAttributes& window = attributes.intermediateAttributes;
    setDrawWindow(attributes.drawIntermediate);
    setWindowColor(window.color.rgba);
    setWindowDrawButtons(window.drawButtons);
    setWindowUsesThemeColor(window.useThemeColor);

    const OverlayAttributes& overlay = attributes.overlayAttributes;
    setDrawOverlay(attributes.drawOverlay);
    setOverlayImage(settingsImage(overlay.image));
    // The shapes go into the object held now, which announces nothing of its own.
    if (!overlayShapes_) overlayShapes_ = std::make_shared<OverlayShapesObject>();
    overlayShapes_->outerShape = overlay.outerShape;
    overlayShapes_->innerShapes = overlay.innerShapes;
    setOverlayBackColor(overlay.backColor.rgba);
    // Taken from the same shapes that were just stored, so that snapshotAttributes, which writes
    // this property over the first shape's radius, gives back the loaded value. No inner shapes
    // means 0.
    setOverlayFirstInnerShapeCornerRadius(overlay.innerShapes.empty() ? 0 : overlay.innerShapes.front().borderAttributes.cornerRadius);

    const AnnotationsAttributes& annotations = attributes.annotationsAttributes;
    setHasAnnotations(annotations.hasAnnotations);
    setAnnotations(annotationSettingsList(annotations.annotations));
    setHideEmail(annotations.redactionAttributes.hideEmail);
    exitObserverBracket();

    reportSettingsViewsChange();
}

// Counts the items from the trim's start, whichever clock the object is on at the moment.
SnapshotSettings SettingsObject::snapshotSettings() const { return settingsOn(ItemsClock::trimmed); }

// The same record with its items on the clock the object uses now, so no shift is made.
SnapshotSettings SettingsObject::shownSnapshotSettings() const { return settingsOn(itemsClock_); }

// Before the first update there is no baseline and the plain conversion is returned; afterwards
// the conversion passes through the baseline that update stored.
SnapshotSettings SettingsObject::settingsOn(ItemsClock clock) const
{
    SnapshotSettings converted = convertedSettings(clock);
    return baseline_ ? baseline_->keepUnedited(std::move(converted)) : converted;
}

// Moves the items by the trim's start when the clock changes. With a start of 5 s, an item at 2 s
// on the trimmed clock goes to 7 s on the whole movie. If the start is then moved to 6 s,
// switching back puts it at 1 s: the start as it stands at the switch counts. A call with the
// current clock must return early, or the items would be shifted twice.
void SettingsObject::setItemsClock(ItemsClock clock)
{
    if (clock == itemsClock_) return;
    const qint64 toWholeMovie = clock == ItemsClock::wholeMovie ? startTime_ : -startTime_;
    shiftTimedItems(RationalTime(toWholeMovie, trimTimeScale));
    itemsClock_ = clock;
}

// Converts without regard to the baseline. Items are shifted in the record, not in the object, and
// just in one case: an object on the whole movie asked for the trimmed clock. The opposite request
// gets no shift; snapshotSettings and shownSnapshotSettings do not make it, as they ask for the
// trimmed clock or the object's own.
SnapshotSettings SettingsObject::convertedSettings(ItemsClock clock) const
{
    SnapshotSettings settings;
    settings.snapshotAttributes = snapshotAttributes();
    AnimationAttributes animation;
    animation.duration = animationDuration_;
    animation.frameRate = animationFramerate_;
    settings.animationAttributes = animation;
    settings.movieAttributes = movieAttributes();
    // The items count from the trim's start as it stands now: a trim moved in the trim mode moves
    // no item on the whole movie.
    if (itemsClock_ == ItemsClock::wholeMovie && clock == ItemsClock::trimmed)
        shiftRecordItems(settings, RationalTime(-startTime_, trimTimeScale));
    return settings;
}

void SettingsObject::update(const SnapshotSettings& settings) { update(settings, MovieLists()); }

// Loads a whole record with observation paused, and the order matters. The movie is applied before
// the shift, which needs its trim start, and the baseline is taken after both, once the object
// holds all of the record.
void SettingsObject::update(const SnapshotSettings& settings, MovieLists lists)
{
    enterObserverBracket();
    pauseObservation = true;
    apply(settings.effectiveSnapshotAttributes());
    // A record without an animation loads no duration at 15 frames per second.
    apply(settings.animationAttributes.value_or(AnimationAttributes()));
    // A named local, because `movie` may refer to it until the end of the function.
    const MovieAttributes noMovie;
    const MovieAttributes& movie = settings.movieAttributes ? *settings.movieAttributes : noMovie; // no copy of a long movie
    // An Undo or Redo loads a record made lately: the effects list that made it is taken again.
    if (!lists.madeOf(movie)) lists = MovieLists::of(movie, effectsMadeLately_);
    apply(movie, std::move(lists));
    // The record counts from its trim's start; the object shows its items where they belong.
    if (itemsClock_ == ItemsClock::wholeMovie) shiftTimedItems(RationalTime(startTime_, trimTimeScale));
    // Pairs the record as loaded with what the object makes of it before any edit. settingsOn
    // passes later conversions through this pair, so taking it before the shift above would leave
    // it out of step with the items.
    baseline_.emplace(settings, convertedSettings());
    pauseObservation = false;
    exitObserverBracket();
    // Raised last, when observation runs again and the bracket is closed, so whoever follows the
    // count finds the record fully loaded.
    setUpdateCount(updateCount_ + 1);
}

} // namespace corvane
