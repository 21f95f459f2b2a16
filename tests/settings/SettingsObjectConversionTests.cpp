/*
 * Checks how a SettingsObject's properties turn into plain attribute records and back. Values go
 * out through snapshotAttributes(), movieAttributes() and snapshotSettings(), and come in through
 * apply() for one part or update() for a whole record. Whole records are compared as property-list
 * text under a fixed id, and single values are compared directly where the conversion halves,
 * rounds, cuts or falls back. The tests share a fixture that installs a small highlighter before
 * the body runs, since language names are translated through it. Later tests repeat conversions on
 * one object, so that results kept from an earlier one have to follow edits.
 */
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SyntaxHighlighting.h"

#include <QMetaProperty>
#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace corvane {
namespace {

// Two languages and "Plain text" as the default, without starting the JavaScript highlighter.
class FakeHighlighting final : public SyntaxHighlighting {
public:
    std::vector<SyntaxLanguage> languages() override { return languages_; }
    // Searches the list in order and answers "plaintext" when no display name matches, so a lookup
    // cannot fail. "C++" gives "cpp".
    QString identifier(const QString& displayName) override
    {
        for (const auto& language : languages_)
            if (language.displayName == displayName) return language.identifier;
        return QStringLiteral("plaintext");
    }
    // The way back: an identifier outside the list, such as the "cobol" used below, reads as
    // "Plain text".
    QString displayName(const QString& identifier) override
    {
        for (const auto& language : languages_)
            if (language.identifier == identifier) return language.displayName;
        return QStringLiteral("Plain text");
    }

private:
    // Identifier first, display name second. The tests rely on both pairs: "C++" has to go out as
    // "cpp", and the "python" of fullRecord() has to survive a load and a save.
    std::vector<SyntaxLanguage> languages_{{QStringLiteral("cpp"), QStringLiteral("C++")},
                                           {QStringLiteral("python"), QStringLiteral("Python")}};
};

// Holds what the tests have in common: the fake highlighter, which is process-wide state and so is
// set and taken back around each test, and a log of callback flags.
class SettingsConversionTest : public ::testing::Test {
protected:
    // Runs before the test body, so the fake is in place before a SettingsObject there converts a
    // language.
    void SetUp() override { SyntaxHighlighting::setShared(std::make_shared<FakeHighlighting>()); }
    // Takes the fake out of the shared slot, so that it does not carry over into tests outside
    // this fixture.
    void TearDown() override { SyntaxHighlighting::setShared(nullptr); }

    // The callback calls of the object, with their flags.
    std::vector<bool> flags;
    // Replaces the object's callback with one that logs into flags. The lambda keeps a pointer to
    // the fixture, so the object must not outlive it; objects local to a test body do not.
    void listen(SettingsObject& object)
    {
        object.settingsChangesActions = [this](SettingsObject&, bool settingsViewsChanged) {
            flags.push_back(settingsViewsChanged);
        };
    }
};

// Makes an effect from a name and a start counted in 1/600 s; the rest is the same for each
// caller. effect("zoom", 600) starts at 1 s, lasts 1200/600 = 2 s, and enters and leaves in half a
// second each.
EffectAttributes effect(std::string name, double start)
{
    EffectAttributes attributes;
    attributes.effectName = std::move(name);
    attributes.startTime = {start, 600};
    attributes.duration = {1200, 600};
    attributes.enterDuration = {1, 2};
    attributes.exitDuration = {1, 2};
    attributes.enterTimingFunction = EasingFunction::easeInOutSine;
    attributes.exitTimingFunction = EasingFunction::easeInOutSine;
    attributes.rectValues = {wren::Rect{0.1, 0.2, 0.3, 0.4}};
    attributes.properties = {{"key", "value"}};
    return attributes;
}

// A record that sets a value of its own on every side, for round trips.
SnapshotSettings fullRecord()
{
    // Some tests expect this record to come back from an object with identical stored text. A
    // value added here must therefore be one that the object can hold and give back unchanged, or
    // those tests fail for reasons of their own.
    SnapshotSettings record;
    SnapshotAttributes snapshot;
    snapshot.drawBackground = snapshot.drawIntermediate = snapshot.drawLogo = snapshot.drawOverlay = true;
    snapshot.imageSize = "w=1200,h=630";
    snapshot.textAttributes.fontName = "Menlo";
    // UpdateReportsOnceAfterEveryValueHolds looks for this 18, and for the 24 frames and the end
    // time of 6000 set further down. Change them together.
    snapshot.textAttributes.fontSize = 18;
    // The object holds half of this, 12, and doubles it again on the way out.
    snapshot.textAttributes.padding = Padding(24);
    snapshot.textAttributes.language = "python";
    snapshot.textAttributes.theme = "xcode";
    snapshot.imageAttributes.padding = Padding(12);
    snapshot.imageAttributes.drawShadow = true;
    snapshot.imageAttributes.shadowAttributes.color = Color::hex("#10203040");
    snapshot.imageAttributes.shadowAttributes.angle = 30;
    snapshot.imageAttributes.borderAttributes = BorderAttributes(Color::hex("#FF0000"), 3, 8);
    snapshot.imageAttributes.imageEffectsAttributes = {45, {0.25, -0.5}};
    snapshot.logoAttributes.position = Position::middleRight;
    // The object holds one number for the logo, the 30. The first and third sides go out as 10
    // whatever came in, so another value there would not survive the round trip.
    snapshot.logoAttributes.padding = Padding(10, 30, 10, 30);
    snapshot.logoAttributes.scale = 0.5;
    snapshot.backgroundAttributes.type = BackgroundAttributes::BackgroundType::dynamic;
    snapshot.backgroundAttributes.alpha = 0.75;
    snapshot.backgroundAttributes.gradientAttributes.type = GradientAttributes::GradientType::radial;
    snapshot.backgroundAttributes.gradientAttributes.colors = {Color::hex("#000000"), Color::hex("#FFFFFF")};
    snapshot.backgroundAttributes.gradientAttributes.offsets = {0, 1};
    snapshot.backgroundAttributes.gradientAttributes.angle = 90;
    snapshot.backgroundAttributes.dynamicAttributes.dymanicType = DynamicAttributes::DynamicType::colorsbands;
    // 900/600 is 1.5 s, a whole count of 1/600 s. A time between two counts would be cut on its
    // way out and break the comparison.
    snapshot.backgroundAttributes.dynamicAttributes.time = {900, 600};
    snapshot.backgroundAttributes.dynamicAttributes.customName = "waves";
    snapshot.intermediateAttributes.drawButtons = true;
    snapshot.overlayAttributes.outerShape = OverlayShape(wren::Rect{0, 0, 100, 80});
    OverlayShape inner(wren::Rect{10, 10, 50, 40});
    // The object also keeps the first inner shape's radius in a property of its own. Loading sets
    // it to this 6, and it goes out in place of the radius in the list.
    inner.borderAttributes.cornerRadius = 6;
    snapshot.overlayAttributes.innerShapes = {inner};
    snapshot.annotationsAttributes.hasAnnotations = true;
    AnnotationAttributes annotation;
    annotation.type = AnnotationType::rectangle;
    annotation.values = {0.1, 0.1, 0.5, 0.5};
    annotation.borderAttributes.width = 2;
    snapshot.annotationsAttributes.annotations = {annotation};
    snapshot.annotationsAttributes.redactionAttributes.hideEmail = true;
    record.snapshotAttributes = snapshot;

    AnimationAttributes animation;
    // Three seconds at 24 frames differ from the 2 seconds at 15 of a new object, so a load that
    // skipped the animation would show.
    animation.duration = 3;
    animation.frameRate = 24;
    record.animationAttributes = animation;

    MovieAttributes movie;
    // No property holds the frame rate; the object has to keep it aside from the loaded movie for
    // it to come out again.
    movie.frameRate = {1, 30};
    movie.keepMainAudioTrack = false;
    movie.cropAnimation = true;
    // Starts of 600 and 1800 are 1 s and 3 s. The tests of shifting and of the items' clock
    // calculate from these numbers.
    movie.effects = {effect("zoom", 600), effect("move", 1800)};
    // Starts at 0, so that a shift to earlier times takes it below zero.
    movie.videoCommentAttributes.effects = {effect("hide", 0)};
    movie.videoCommentAttributes.borderType = VideoCommentAttributes::BorderType::square;
    movie.videoCommentAttributes.position = Position::topRight;
    movie.cursorAttributes.size = {64, 64};
    // The trim starts at 300/600 = 0.5 s. The last test adds this 300 to the first effect's 600
    // and expects 900.
    movie.startTime = {300, 600};
    movie.endTime = {6000, 600};
    movie.hasSubstitles = true;
    SubtitleAttributes subtitle;
    subtitle.text = "Hello";
    subtitle.startTime = {600, 600};
    subtitle.duration = {1200, 600};
    movie.subtitlesAttributes.subtitles = {subtitle};
    movie.subtitlesAttributes.position = Position::topCenter;
    movie.subtitlesAttributes.backgroundType = SubtitlesAttributes::BackgroundType::blur;
    movie.hotKeyAttributes.showHotKey = true;
    movie.hotKeyAttributes.keyTheme = HotKeyAttributes::KeyTheme::symboldark;
    record.movieAttributes = movie;
    return record;
}

// The stored form of a record under a fixed id, so that two records compare by content.
std::string storedText(SnapshotSettings record)
{
    // The parameter is a copy, so the caller's record keeps its own id.
    record.id = "ID";
    const auto xml = record.propertyList();
    // An EXPECT rather than an ASSERT, because gtest's fatal assertions work only in functions
    // returning void. Two records that both failed to store would compare equal below, but this
    // line has failed the test by then.
    EXPECT_TRUE(xml);
    return xml.value_or("");
}

// The object holds one number per padding. Text padding doubles on the way out, 7 to 14 on each
// side, and halves on the way in. The logo's 25 goes to the second and fourth sides, while the
// first and third get a fixed 10.
TEST_F(SettingsConversionTest, PaddingsHalveAndDoubleAsTheyCross)
{
    SettingsObject object;
    object.setTextContentPadding(7);
    object.setLogoPadding(25);
    SnapshotAttributes attributes = object.snapshotAttributes();
    EXPECT_EQ(attributes.textAttributes.padding, Padding(14));
    EXPECT_EQ(attributes.logoAttributes.padding, Padding(10, 25, 10, 25));

    // Uneven values show that reading the logo's padding ignores these two sides: the result is
    // still 25.
    attributes.logoAttributes.padding.top = 3;
    attributes.logoAttributes.padding.bottom = 4;
    SettingsObject other;
    other.apply(attributes);
    EXPECT_EQ(other.textContentPadding(), 7);
    EXPECT_EQ(other.logoPadding(), 25);
}

// A size is held as a name and goes out as a request text. The way back looks up the name by the
// request, not by what was chosen: "720p" goes out as w=1280,h=720 and returns as "WXGA
// (1280x720)".
TEST_F(SettingsConversionTest, SizeNamesBecomeRequestsAndComeBack)
{
    struct Case {
        QString name;
        std::string request;
        QString nameBack;
    };
    // A request that no preset makes comes back as itself, so it is not lost at the next save.
    const std::vector<Case> cases{
        {"Auto", "", "Auto"},
        {"720p", "w=1280,h=720", "WXGA (1280x720)"},
        {"16:9 aspect ratio", "r=1.77", "16:9 aspect ratio"},
        {"w=123,h=45", "w=123,h=45", "w=123,h=45"},
        {"", "", "Auto"},
    };
    // Each case gets a new object, and the attributes are applied to the object that made them, so
    // the name that comes back overwrites the one that was set.
    for (const auto& [name, request, nameBack] : cases) {
        SettingsObject object;
        object.setImageSize(name);
        const SnapshotAttributes attributes = object.snapshotAttributes();
        EXPECT_EQ(attributes.imageSize, request) << name.toStdString();
        object.apply(attributes);
        EXPECT_EQ(object.imageSize(), nameBack) << name.toStdString();
    }

    SettingsObject object;
    // The request is optional. One that is absent altogether has to read as "Auto" too.
    SnapshotAttributes withoutRequest;
    withoutRequest.imageSize.reset();
    object.apply(withoutRequest);
    EXPECT_EQ(object.imageSize(), "Auto");
}

// Language names are translated to identifiers on the way out and back to display names on the way
// in. Font and theme are optional in the record, and each has its own result when it is missing.
TEST_F(SettingsConversionTest, TextSettingsFallBackAndTranslateTheLanguage)
{
    SettingsObject object;
    object.setTextLanguageName("C++");
    SnapshotAttributes attributes = object.snapshotAttributes();
    // Comparing with a filled optional demands that a value is present; an absent font name would
    // fail here.
    EXPECT_EQ(attributes.textAttributes.fontName, std::optional<std::string>(""));
    EXPECT_EQ(attributes.textAttributes.language, "cpp");
    EXPECT_EQ(attributes.textAttributes.theme, std::optional<std::string>(""));

    attributes.textAttributes.theme.reset();
    attributes.textAttributes.language = "python";
    // Set after the attributes were made, so that the absent theme has something to replace:
    // applying must not leave "xcode" standing.
    object.setTextThemeName("xcode");
    object.apply(attributes);
    EXPECT_EQ(object.textFontName(), "Monaco");
    EXPECT_EQ(object.textThemeName(), "");
    EXPECT_EQ(object.textLanguageName(), "Python");

    // With the font absent the object still shows "Monaco", and an identifier that the highlighter
    // does not know ends as its fallback display name.
    attributes.textAttributes.fontName.reset();
    attributes.textAttributes.language = "cobol";
    object.apply(attributes);
    EXPECT_EQ(object.textFontName(), "Monaco");
    EXPECT_EQ(object.textLanguageName(), "Plain text");
}

// The object keeps these choices as text. Text that matches no enumeration value goes out as the
// default instead of failing: "Gradient" with a capital becomes color, and "waves" becomes
// simplewaves.
TEST_F(SettingsConversionTest, EnumerationTextsFallBackToTheirDefaults)
{
    SettingsObject object;
    object.setBackgroundType("Gradient");
    object.setDynamicBackgroundType("waves");
    SnapshotAttributes attributes = object.snapshotAttributes();
    EXPECT_EQ(attributes.backgroundAttributes.type, BackgroundAttributes::BackgroundType::color);
    EXPECT_EQ(attributes.backgroundAttributes.dynamicAttributes.dymanicType, DynamicAttributes::DynamicType::simplewaves);

    // Texts that do match pass both ways unchanged, which shows that the results above come from
    // the fallback.
    object.setBackgroundType("image");
    object.setDynamicBackgroundType("custom");
    attributes = object.snapshotAttributes();
    EXPECT_EQ(attributes.backgroundAttributes.type, BackgroundAttributes::BackgroundType::image);
    EXPECT_EQ(attributes.backgroundAttributes.dynamicAttributes.dymanicType, DynamicAttributes::DynamicType::custom);
    SettingsObject other;
    other.apply(attributes);
    EXPECT_EQ(other.backgroundType(), "image");
    EXPECT_EQ(other.dynamicBackgroundType(), "custom");
}

// Seconds go out as a count of 1/600 s that is cut, not rounded: 1.2345 * 600 = 740.7 gives 740.
// Reading it back gives 740/600, about 1.2333, so the first trip can lose up to one unit.
TEST_F(SettingsConversionTest, DynamicBackgroundTimeCountsSixHundredthsOfASecond)
{
    SettingsObject object;
    object.setDynamicBackgroundTime(1.2345);
    const SnapshotAttributes attributes = object.snapshotAttributes();
    EXPECT_EQ(attributes.backgroundAttributes.dynamicAttributes.time, (MediaTime{740, 600}));
    object.apply(attributes);
    EXPECT_DOUBLE_EQ(object.dynamicBackgroundTime(), 740.0 / 600);
}

// Times without a 64-bit count become 0 both ways instead of an undefined conversion.
TEST_F(SettingsConversionTest, DynamicBackgroundTimesWithoutACountAreZero)
{
    const double huge = 1e300, nan = std::numeric_limits<double>::quiet_NaN();
    // 1e300 seconds would be 6e302 units, far beyond the roughly 9.2e18 that 64 bits hold. NaN and
    // infinity have no count at all.
    for (double seconds : {huge, -huge, nan, std::numeric_limits<double>::infinity()}) {
        SettingsObject object;
        object.setDynamicBackgroundTime(seconds);
        EXPECT_EQ(object.snapshotAttributes().backgroundAttributes.dynamicAttributes.time, (MediaTime{0, 600})) << seconds;
    }
    // The way in has three cases: a value that is no number, one that is too large, and a time
    // scale of 0, which leaves nothing to divide by.
    for (const MediaTime& time : {MediaTime{nan, 600}, MediaTime{huge, 600}, MediaTime{600, 0}}) {
        SettingsObject object;
        SnapshotAttributes attributes;
        attributes.backgroundAttributes.dynamicAttributes.time = time;
        object.apply(attributes);
        EXPECT_EQ(object.dynamicBackgroundTime(), 0.0) << time.value;
    }
}

// An index from outside the panels reads as the first entry instead of past the list.
TEST_F(SettingsConversionTest, IndexesOutOfRangeGoOutAsTheFirstEntry)
{
    // Positions run from 0 to 8, so 9 is the first index past them. The others are below the list,
    // well past it, and at the limit of the type.
    for (qint64 index : {qint64(-1), qint64(9), qint64(42), std::numeric_limits<qint64>::max()}) {
        SettingsObject object;
        object.setLogoPosition(index);
        object.setVideoCommentPosition(index);
        // There are just two border types, 0 and 1, so 2 is tried here in place of 9 as the first
        // index past that shorter list.
        object.setVideoCommentBorderType(index == 9 ? 2 : index);
        EXPECT_EQ(object.snapshotAttributes().logoAttributes.position, Position::topLeft) << index;
        const MovieAttributes movie = object.movieAttributes();
        EXPECT_EQ(movie.videoCommentAttributes.position, Position::topLeft) << index;
        EXPECT_EQ(movie.videoCommentAttributes.borderType, VideoCommentAttributes::BorderType::circle) << index;
    }
    // The highest indexes that still count, 8 and 1, must reach their own entries and not the
    // fallback.
    SettingsObject object;
    object.setLogoPosition(8);
    object.setVideoCommentBorderType(1);
    EXPECT_EQ(object.snapshotAttributes().logoAttributes.position, Position::middleRight);
    EXPECT_EQ(object.movieAttributes().videoCommentAttributes.borderType, VideoCommentAttributes::BorderType::square);
}

// The object owns its overlay through a shared pointer that others may hold as well. Going out
// works on a copy and leaves the held lists alone, while coming in writes into the same held
// object, so holders see the new shapes and keep a valid pointer.
TEST_F(SettingsConversionTest, OverlayShapesGoIntoTheHeldObject)
{
    SettingsObject object;
    const auto held = object.overlayShapes();
    OverlayShape inner(wren::Rect{1, 2, 3, 4});
    inner.borderAttributes.cornerRadius = 9;
    held->innerShapes = {inner};
    // The list says 9 and the property says 4. The property wins in the record that goes out.
    object.setOverlayFirstInnerShapeCornerRadius(4);

    SnapshotAttributes attributes = object.snapshotAttributes();
    // Stops the test here if the list is empty, as the next line indexes into it.
    ASSERT_EQ(attributes.overlayAttributes.innerShapes.size(), 1u);
    EXPECT_EQ(attributes.overlayAttributes.innerShapes[0].borderAttributes.cornerRadius, 4);
    EXPECT_EQ(held->innerShapes[0].borderAttributes.cornerRadius, 9); // the object's list is unchanged

    // The new radius of 12 has to reach the property as well; otherwise the old 4 would go out
    // over it at the next save.
    attributes.overlayAttributes.innerShapes[0].borderAttributes.cornerRadius = 12;
    attributes.overlayAttributes.outerShape = OverlayShape(wren::Rect{0, 0, 20, 10});
    object.apply(attributes);
    EXPECT_EQ(object.overlayShapes(), held);
    EXPECT_EQ(held->outerShape.topRight.x, 20);
    EXPECT_EQ(object.overlayFirstInnerShapeCornerRadius(), 12);

    // With no inner shape left, the property falls to 0 rather than keeping the 12 of a shape that
    // is gone.
    attributes.overlayAttributes.innerShapes.clear();
    object.apply(attributes);
    EXPECT_EQ(object.overlayFirstInnerShapeCornerRadius(), 0);
    EXPECT_TRUE(held->innerShapes.empty());
}

TEST_F(SettingsConversionTest, ImagesTravelAsPictures)
{
    SettingsObject object;
    // Width and height differ, so swapped sides would show. The fill is needed because a new
    // QImage has uninitialised pixels.
    QImage logo(4, 3, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::red);
    object.setLogoImage(logo);
    const SnapshotAttributes attributes = object.snapshotAttributes();
    ASSERT_TRUE(attributes.logoAttributes.logo && attributes.logoAttributes.logo->hasPicture());
    // Images that were never set go out as absent, not as empty pictures.
    EXPECT_FALSE(attributes.backgroundAttributes.imageAttributes.image);
    EXPECT_FALSE(attributes.overlayAttributes.image);

    SettingsObject other;
    // The attributes carry no background picture, so applying them has to remove this one. Without
    // it, the check for a null image below would prove nothing.
    other.setBackgroundImage(logo);
    other.apply(attributes);
    EXPECT_EQ(other.logoImage().size(), QSize(4, 3));
    EXPECT_TRUE(other.backgroundImage().isNull());
}

// However many properties apply() sets, the callback runs once, with the flag true. This holds for
// snapshot and animation attributes; movie attributes alone do not call it.
TEST_F(SettingsConversionTest, ApplyingSnapshotAttributesReportsOnceWithTheViewsFlag)
{
    SettingsObject object;
    listen(object);
    int fontSizeNotices = 0;
    // The property's own signal is counted next to the callback: applying sends it exactly once.
    QObject::connect(&object, &SettingsObject::textFontSizeChanged, [&] { ++fontSizeNotices; });
    object.apply(SnapshotAttributes());
    EXPECT_EQ(flags, std::vector<bool>{true});
    EXPECT_EQ(fontSizeNotices, 1);
    EXPECT_EQ(object.observerInstalledCount(), 1);

    flags.clear();
    object.apply(MovieAttributes());
    EXPECT_TRUE(flags.empty());

    object.apply(AnimationAttributes());
    EXPECT_EQ(flags, std::vector<bool>{true});
    flags.clear();
    // While this is set, both forms of apply() leave the callback uncalled. They do not clear it,
    // unlike update().
    object.pauseObservation = true;
    object.apply(AnimationAttributes());
    object.apply(SnapshotAttributes());
    EXPECT_TRUE(flags.empty());
}

// update() loads snapshot, animation and movie together. The callback must come after all three,
// or a listener would read a mixture of old and new settings.
TEST_F(SettingsConversionTest, UpdateReportsOnceAfterEveryValueHolds)
{
    const SnapshotSettings record = fullRecord();
    SettingsObject object;
    object.pauseObservation = true; // cleared by the update: the main view relies on it
    int calls = 0;
    // Used instead of listen() because the values have to be checked while the callback runs, not
    // afterwards. There is one value from each part of the record, and the flag is false here
    // where apply() gives true.
    object.settingsChangesActions = [&](SettingsObject& changed, bool settingsViewsChanged) {
        ++calls;
        EXPECT_FALSE(settingsViewsChanged);
        EXPECT_EQ(changed.textFontSize(), 18);
        EXPECT_EQ(changed.animationFramerate(), 24);
        EXPECT_EQ(changed.endTime(), 6000);
        EXPECT_EQ(changed.observerInstalledCount(), 1);
    };
    object.update(record);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(object.pauseObservation);
    EXPECT_EQ(object.updateCount(), 1);
}

// A missing animation loads as a duration of 0, not as the 2 seconds a new object starts with, so
// loading such a record differs from leaving the object alone.
TEST_F(SettingsConversionTest, ARecordWithoutAnimationLoadsNoDurationAtFifteenFrames)
{
    SettingsObject object;
    object.update(SnapshotSettings());
    EXPECT_EQ(object.animationDuration(), 0);
    EXPECT_EQ(object.animationFramerate(), 15);
}

// Each call makes a new id, even when nothing changed in between. Records therefore cannot be
// compared directly for equal content; storedText() evens out the id first.
TEST_F(SettingsConversionTest, SnapshotSettingsDifferOnlyInTheirIds)
{
    SettingsObject object;
    const SnapshotSettings first = object.snapshotSettings(), second = object.snapshotSettings();
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.name, "");
    // These optional parts stay absent in a record made by a new object, while the animation below
    // is filled in.
    EXPECT_FALSE(first.thumbnail || first.presetBuiltInName || first.logoAttibutes || first.themeAttributes);
    ASSERT_TRUE(first.animationAttributes);
    EXPECT_EQ(first.animationAttributes->duration, 2);
    EXPECT_EQ(first.animationAttributes->frameRate, 15);
    EXPECT_EQ(storedText(first), storedText(second));
}

// A record loaded into an object and read back keeps everything the object holds, through the
// stored property-list form.
TEST_F(SettingsConversionTest, RecordsRoundTripThroughTheStoredForm)
{
    // The path is record, object, saved record, text, reread record, second object, text again.
    // Storing and loading once more must add no change.
    SettingsObject object;
    object.update(fullRecord());
    const SnapshotSettings saved = object.snapshotSettings();
    const auto reread = SnapshotSettings::fromPropertyList(storedText(saved));
    ASSERT_TRUE(reread);

    SettingsObject other;
    other.update(*reread);
    EXPECT_EQ(storedText(other.snapshotSettings()), storedText(saved));

    // Equal texts alone would also result if both loads dropped the same value, so a sample is
    // checked against the numbers in fullRecord().
    const SnapshotAttributes attributes = other.snapshotAttributes();
    EXPECT_EQ(attributes.imageSize, "w=1200,h=630");
    EXPECT_EQ(attributes.textAttributes.language, "python");
    EXPECT_EQ(attributes.logoAttributes.position, Position::middleRight);
    EXPECT_EQ(attributes.backgroundAttributes.gradientAttributes.angle, 90u);
    EXPECT_EQ(attributes.backgroundAttributes.dynamicAttributes.time, (MediaTime{900, 600}));
    EXPECT_TRUE(attributes.annotationsAttributes.redactionAttributes.hideEmail);
    ASSERT_EQ(attributes.annotationsAttributes.annotations.size(), 1u);
    const MovieAttributes movie = other.movieAttributes();
    ASSERT_EQ(movie.effects.size(), 2u);
    EXPECT_EQ(movie.effects[1].effectName, "move");
    EXPECT_EQ(movie.effects[1].startTime, (MediaTime{1800, 600}));
    ASSERT_EQ(movie.subtitlesAttributes.subtitles.size(), 1u);
    EXPECT_EQ(movie.subtitlesAttributes.subtitles[0].text, "Hello");
    EXPECT_EQ(movie.hotKeyAttributes.keyTheme, HotKeyAttributes::KeyTheme::symboldark);
}

// Pins down what an untouched object gives for a movie. Records saved without an edit carry these
// values, so a changed default shows here.
TEST_F(SettingsConversionTest, DefaultMovieAttributes)
{
    const SettingsObject object;
    const MovieAttributes movie = object.movieAttributes();
    const VideoCommentAttributes& bubble = movie.videoCommentAttributes;
    EXPECT_EQ(bubble.size.width, 300);
    EXPECT_EQ(bubble.size.height, 300);
    EXPECT_EQ(bubble.padding, Padding(100));
    EXPECT_EQ(bubble.position, Position::topLeft);
    EXPECT_EQ(bubble.borderType, VideoCommentAttributes::BorderType::circle);
    EXPECT_EQ(bubble.borderAttributes.width, 15);
    EXPECT_EQ(bubble.borderAttributes.color.rgba, (RgbaColor{1, 1, 1, 1}));
    EXPECT_EQ(movie.cursorAttributes.size.width, 50);
    EXPECT_EQ(movie.cursorAttributes.size.height, 50);
    EXPECT_EQ(movie.hotKeyAttributes.padding, Padding(0.1));
    EXPECT_EQ(movie.hotKeyAttributes.scale, 0.1);
    EXPECT_EQ(movie.hotKeyAttributes.keyTheme, HotKeyAttributes::KeyTheme::gray);
    EXPECT_EQ(movie.hotKeyAttributes.position, Position::bottomCenter);
    EXPECT_EQ(movie.startTime, (MediaTime{0, 600}));
    EXPECT_EQ(movie.endTime, (MediaTime{0, 600}));
    // Compared with the default of MovieAttributes rather than a number, since the object has no
    // property for it.
    EXPECT_EQ(movie.frameRate, MovieAttributes().frameRate);
}

TEST_F(SettingsConversionTest, MovieAttributesReadBackIntoTheSameProperties)
{
    SettingsObject object;
    object.update(fullRecord());
    // These copies do more than remember content: while they keep the old entries alive, no new
    // entry can be placed at the same address, so the later checks for different pointers mean
    // something.
    const auto effects = object.movieEffects();
    const auto subtitles = object.subtitles();
    const MovieAttributes movie = object.movieAttributes();

    const QMetaObject& meta = *object.metaObject();
    std::vector<QVariant> before;
    // Starting at propertyOffset() leaves out the properties inherited from base classes. Values
    // are read through the meta-object, so a newly declared property is covered without a change
    // here.
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) before.push_back(meta.property(index).read(&object));
    object.apply(movie);
    // Applying builds these lists anew, so their pointers differ even when the content is equal.
    // The names must match the declared properties letter for letter, or the loop below compares
    // pointers.
    const QStringList replaced{"movieEffects", "videoCommentEffetcs", "subtitles"};
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QString name = QString::fromLatin1(meta.property(index).name());
        if (replaced.contains(name)) continue;
        // The vector starts at 0 and the property index at the offset, hence the subtraction.
        EXPECT_EQ(meta.property(index).read(&object), before[std::size_t(index - meta.propertyOffset())]) << name.toStdString();
    }
    EXPECT_NE(object.movieEffects(), effects);
    EXPECT_NE(object.subtitles(), subtitles);
    // A new object with the same content: replaced, but nothing lost.
    EXPECT_EQ(object.subtitles()->subtitles, subtitles->subtitles);
}

// Each of these settings holds a single number, read from one side of the padding. The bubble
// takes the second side, 20 of (10, 20, 10, 20), while the hot keys and the subtitles take the
// first, such as 0.3 and 0.05.
TEST_F(SettingsConversionTest, PaddingsOfTheMovieSideTakeOneSide)
{
    MovieAttributes movie;
    movie.videoCommentAttributes.padding = Padding(10, 20, 10, 20);
    movie.hotKeyAttributes.padding = Padding(0.3, 0.1, 0.3, 0.1);
    movie.subtitlesAttributes.padding = Padding(0.05, 0.2, 0.05, 0.2);
    movie.subtitlesAttributes.margin = Padding(0.07, 0.2, 0.07, 0.2);
    SettingsObject object;
    object.apply(movie);
    EXPECT_EQ(object.videoCommentPadding(), 20);
    EXPECT_EQ(object.hotKeysPadding(), 0.3);
    EXPECT_EQ(object.subtitlesPadding(), 0.05);
    EXPECT_EQ(object.subtitlesMargin(), 0.07);
}

// A time is held as a whole count of 1/600 s: value * 600 / time scale, rounded to the nearest. So
// 1500/1000 gives 900, and 1001/30000 gives 20.02 and thus 20. This differs from the dynamic
// background's time, which is cut. Times without a usable count become 0.
TEST_F(SettingsConversionTest, StartAndEndTimesRoundToSixHundredths)
{
    struct Case {
        MediaTime time;
        qint64 units;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {{1500, 1000}, 900},
        {{1, 1200}, 1}, // half a unit, away from zero
        {{-1, 1200}, -1},
        {{1001, 30000}, 20},
        {{2.9, 600}, 2}, // the value is cut to a whole number first
        {{nan, 600}, 0},
        {{1e300, 600}, 0},
        {{-1e300, 1}, 0},
        {{9e18, 1}, 0}, // fits 64 bits, but not once counted in 1/600 s
    };
    // The same time goes into both ends, as start and end have to follow one rule.
    for (const auto& [time, units] : cases) {
        MovieAttributes movie;
        movie.startTime = time;
        movie.endTime = time;
        SettingsObject object;
        object.apply(movie);
        EXPECT_EQ(object.startTime(), units) << time.value << "/" << time.timeScale;
        EXPECT_EQ(object.endTime(), units) << time.value << "/" << time.timeScale;
    }
}

// The movie side keeps its choices as text too. Text that is not recognised goes out as the
// default, so "Dark" ends as gray, while "blur" is a known value and passes.
TEST_F(SettingsConversionTest, UnknownRawTextsGoOutAsTheirDefaults)
{
    SettingsObject object;
    object.setSubtitlesPosition("BottomCenter");
    object.setHotKeysTheme("Dark");
    object.setSubtitlesBackgroundType("blur");
    object.setHotKeysPosition("");
    MovieAttributes movie = object.movieAttributes();
    EXPECT_EQ(movie.subtitlesAttributes.position, Position::bottomCenter);
    EXPECT_EQ(movie.hotKeyAttributes.keyTheme, HotKeyAttributes::KeyTheme::gray);
    EXPECT_EQ(movie.subtitlesAttributes.backgroundType, SubtitlesAttributes::BackgroundType::blur);
    EXPECT_EQ(movie.hotKeyAttributes.position, Position::bottomCenter);

    // Applying the result writes the enumeration's own spelling into the properties:
    // "BottomCenter" has become "bottomCenter" and "Dark" has become "gray".
    object.apply(movie);
    EXPECT_EQ(object.subtitlesPosition(), "bottomCenter");
    EXPECT_EQ(object.hotKeysTheme(), "gray");
    EXPECT_EQ(object.hotKeysPosition(), "bottomCenter");

    object.setSubtitlesBackgroundType("Color");
    EXPECT_EQ(object.movieAttributes().subtitlesAttributes.backgroundType, SubtitlesAttributes::BackgroundType::none);
}

// What the properties cannot hold (frame rate, the bubble's face size, corner radius and border
// unit, a rectangle or custom border) survives a load followed by an edit.
TEST_F(SettingsConversionTest, ALoadedMovieKeepsWhatThePropertiesDoNotHold)
{
    // Neither type has an index of its own in the object. The property shows 0 for both, the same
    // as a circle, so the real type has to be kept beside it.
    for (auto borderType : {VideoCommentAttributes::BorderType::rectangle, VideoCommentAttributes::BorderType::custom}) {
        MovieAttributes movie;
        movie.frameRate = {1, 30};
        movie.videoCommentAttributes.borderType = borderType;
        movie.videoCommentAttributes.faceSize = {640, 480};
        movie.videoCommentAttributes.borderAttributes.cornerRadius = 12;
        movie.videoCommentAttributes.borderAttributes.unit = ValueUnit::proportionnal;
        SnapshotSettings record;
        record.movieAttributes = movie;

        SettingsObject object;
        object.update(record);
        EXPECT_EQ(object.videoCommentBorderType(), 0);
        object.setMovieCursorSize(80); // any edit

        // value() throws if the movie is missing, which fails the test instead of reading an empty
        // optional.
        const MovieAttributes saved = object.snapshotSettings().movieAttributes.value();
        EXPECT_EQ(saved.frameRate, (MediaTime{1, 30}));
        EXPECT_EQ(saved.videoCommentAttributes.borderType, borderType);
        EXPECT_EQ(saved.videoCommentAttributes.faceSize.width, 640);
        EXPECT_EQ(saved.videoCommentAttributes.faceSize.height, 480);
        EXPECT_EQ(saved.videoCommentAttributes.borderAttributes.cornerRadius, 12);
        EXPECT_EQ(saved.videoCommentAttributes.borderAttributes.unit, ValueUnit::proportionnal);
        EXPECT_EQ(saved.cursorAttributes.size.width, 80);

        // Choosing a border, even the index it shows, makes the border the chosen one.
        object.setVideoCommentBorderType(0);
        // An index of 0 thus means two things: after a load it stands in for the kept type, after
        // a call of the setter it means circle.
        EXPECT_EQ(object.movieAttributes().videoCommentAttributes.borderType, VideoCommentAttributes::BorderType::circle);
    }

    // Loading a record without a movie starts from the core's defaults again.
    SettingsObject object;
    // The first load leaves a frame rate of 1/30 kept aside; the second must not let it through.
    object.update(fullRecord());
    object.update(SnapshotSettings());
    EXPECT_EQ(object.movieAttributes().frameRate, MovieAttributes().frameRate);
}

// Scripting can store empty objects and entries by name; the conversions read them as nothing.
TEST_F(SettingsConversionTest, EmptyObjectsAndEntriesConvertAsNothing)
{
    SettingsObject object;
    object.setBackgroundGradientSettings(nullptr);
    object.setOverlayShapes(nullptr);
    object.setSubtitles(nullptr);
    // The null entry is skipped and the default one is converted, so one effect of the two goes
    // out.
    object.setMovieEffects({nullptr, std::make_shared<EffectSettings>()});
    object.setAnnotations({nullptr});

    const SnapshotAttributes attributes = object.snapshotAttributes();
    EXPECT_TRUE(attributes.backgroundAttributes.gradientAttributes.colors.empty());
    EXPECT_TRUE(attributes.overlayAttributes.innerShapes.empty());
    EXPECT_TRUE(attributes.annotationsAttributes.annotations.empty());
    const MovieAttributes movie = object.movieAttributes();
    EXPECT_EQ(movie.effects.size(), 1u);
    EXPECT_TRUE(movie.subtitlesAttributes.subtitles.empty());

    // apply() normally writes into the overlay object it holds. Here it holds none, so it has to
    // supply one, and likewise for the gradient.
    object.apply(attributes);
    ASSERT_TRUE(object.overlayShapes());
    ASSERT_TRUE(object.backgroundGradientSettings());
}

// annotationsAttributes() gives the annotations and their switch but not the redaction choices:
// hideEmail is on in the object and still off in the result. Those choices travel with
// snapshotAttributes().
TEST_F(SettingsConversionTest, AnnotationsAttributesLeaveTheRedactionAtItsDefault)
{
    SettingsObject object;
    object.setHideEmail(true);
    object.setHasAnnotations(true);
    AnnotationsAttributes attributes = object.annotationsAttributes();
    EXPECT_FALSE(attributes.redactionAttributes.hideEmail);
    EXPECT_TRUE(attributes.hasAnnotations);
    EXPECT_TRUE(attributes.annotations.empty());

    // The type is kept as text in each entry and becomes an enumeration value on the way out, with
    // the order of the list preserved.
    object.setAnnotations({std::make_shared<AnnotationSettings>(QStringLiteral("ellipse"), std::vector<double>{0, 0, 1, 1},
                                                                QMap<QString, QString>()),
                           std::make_shared<AnnotationSettings>(QStringLiteral("line"), std::vector<double>{0, 0, 1, 1},
                                                                QMap<QString, QString>())});
    attributes = object.annotationsAttributes();
    ASSERT_EQ(attributes.annotations.size(), 2u);
    EXPECT_EQ(attributes.annotations[0].type, AnnotationType::ellipse);
    EXPECT_EQ(attributes.annotations[1].type, AnnotationType::line);
}

// The movie's records follow every change of its lists: replacing one, and moving every item in
// place (the trim does), though the list itself stays the same.
TEST_F(SettingsConversionTest, TheMovieListsGoOutAsTheyStandAfterEveryChange)
{
    const SnapshotSettings record = fullRecord();
    SettingsObject object;
    object.update(record);
    const auto effectStarts = [&] {
        std::vector<double> starts;
        // The record needs a name: looping over a member of a temporary would leave the loop with
        // a destroyed list before C++23.
        const SnapshotSettings made = object.snapshotSettings();
        for (const EffectAttributes& effect : made.movieAttributes->effects) starts.push_back(effect.startTime.seconds());
        return starts;
    };
    // The start is copied out as a number before the temporary record goes away, and at() throws
    // if there is no subtitle.
    const auto firstSubtitleStart = [&] {
        return object.snapshotSettings().movieAttributes->subtitlesAttributes.subtitles.at(0).startTime.seconds();
    };
    // Making records before the shift matters as much as the values: a conversion kept from here
    // would be out of date after the next step.
    EXPECT_EQ(effectStarts(), (std::vector<double>{1, 3}));
    EXPECT_EQ(firstSubtitleStart(), 1);

    // Moves effects, subtitles and the bubble's effects by -300/600 = -0.5 s in place. The
    // bubble's effect started at 0 and goes to -0.5; it is not held at zero.
    object.shiftTimedItems(RationalTime(-300, 600));
    EXPECT_EQ(effectStarts(), (std::vector<double>{0.5, 2.5}));
    EXPECT_EQ(firstSubtitleStart(), 0.5);
    EXPECT_EQ(object.movieAttributes().videoCommentAttributes.effects.at(0).startTime.seconds(), -0.5);

    // The entry kept was already shifted, so it starts at 2.5 s and not at the 3 s of the record.
    object.setMovieEffects({object.movieEffects().at(1)});
    EXPECT_EQ(effectStarts(), (std::vector<double>{2.5}));
    auto subtitles = std::make_shared<SubtitlesObject>();
    subtitles->subtitles.subtitles = {{RationalTime(1200, 600), RationalTime(600, 600), QStringLiteral("Later")}};
    object.setSubtitles(subtitles);
    EXPECT_EQ(firstSubtitleStart(), 2);
}

// An edit of the effects list converts only the entries it brings: what goes out is what a first
// conversion of the edited list gives, whatever the edit.
TEST_F(SettingsConversionTest, AnEditedEffectsListGoesOutAsAFreshConversionWould)
{
    // Makes a new entry one second long that starts at the given whole second; made("move", 2)
    // starts at 1200/600. Each call gives a separate object, even for equal arguments.
    const auto made = [](const char* name, int second) {
        auto entry = std::make_shared<EffectSettings>();
        entry->effectName = QString::fromLatin1(name);
        entry->startTime = RationalTime(600 * second, 600);
        entry->duration = RationalTime(600, 600);
        return entry;
    };
    // Two entries are called "zoom" and differ in their start, so a conversion that matched
    // entries by name would mix them up.
    const EffectSettingsList base = {made("zoom", 0), made("move", 2), made("focus", 4), made("zoom", 6)};
    // The edited lists below reuse these same entry objects, as an edit in place of a reload does.
    // Copies would make every entry look new.
    const auto a = base[0], b = base[1], c = base[2], d = base[3];
    const auto added = made("blur", 8);
    const struct {
        const char* name;
        EffectSettingsList edited;
    } cases[] = {
        {"one added first", {added, a, b, c, d}},
        {"one added between", {a, b, added, c, d}},
        {"one added last", {a, b, c, d, added}},
        {"the first removed", {b, c, d}},
        {"one removed between", {a, c, d}},
        {"one replaced", {a, added, c, d}},
        {"two swapped", {b, a, c, d}},
        {"an empty entry put between", {a, nullptr, b, c, d}},
        {"emptied", {}},
    };
    for (const auto& edit : cases) {
        SCOPED_TRACE(edit.name);
        SettingsObject object;
        object.update(fullRecord());
        object.setMovieEffects(base);
        // The result is dropped on purpose. The call makes the object convert the unedited list
        // first; without it both objects would do a first conversion and the comparison would test
        // nothing.
        object.snapshotSettings();
        object.setMovieEffects(edit.edited);
        // Loads the same record but never sees the unedited list, so its result depends on the
        // edited list alone.
        SettingsObject fresh;
        fresh.update(fullRecord());
        fresh.setMovieEffects(edit.edited);
        EXPECT_EQ(storedText(object.snapshotSettings()), storedText(fresh.snapshotSettings()));
    }
}

// Lists made beforehand are taken only when they were made of the record loaded.
TEST_F(SettingsConversionTest, ListsMadeOfAnotherMovieAreNotLoaded)
{
    SnapshotSettings record = fullRecord();
    const MovieLists ofThisMovie = MovieLists::of(*record.movieAttributes);
    MovieAttributes other = *record.movieAttributes;
    // One effect in place of two, so taking these lists by mistake would show in the size and in
    // the first name.
    other.effects = {effect("blur", 0)};
    const MovieLists ofAnother = MovieLists::of(other);

    for (const MovieLists* lists : {&ofThisMovie, &ofAnother}) {
        SettingsObject object;
        // The record decides. Lists made from its own movie are taken over, and for the others the
        // object makes its own from the record, so the content checks are the same for both
        // passes.
        object.update(record, *lists);
        ASSERT_EQ(object.movieEffects().size(), 2);
        EXPECT_EQ(object.movieEffects().at(0)->effectName, QStringLiteral("zoom"));
        // Sharing storage tells taking the list from making an equal one, which the comparison of
        // texts cannot do.
        EXPECT_EQ(object.movieEffects().isSharedWith(ofThisMovie.effects), lists == &ofThisMovie);
        EXPECT_EQ(storedText(object.snapshotSettings()), storedText(record));
    }
}

// An Undo or Redo loads a record the object made lately: the effects list that made it comes back,
// rather than its effects being made and converted again (a hundred thousand of them hold the
// window). Once the entries moved in place, onto the whole movie's clock, the list is made anew.
TEST_F(SettingsConversionTest, ARecordMadeLatelyLoadsTheEffectsListThatMadeIt)
{
    const SnapshotSettings loaded = fullRecord();
    SettingsObject object;
    object.update(loaded);
    const EffectSettingsList first = object.movieEffects();
    // A list of its own once the append detaches it; first keeps the two loaded entries. Both
    // lists still point to the same two entry objects.
    EffectSettingsList added = first;
    added.append(std::make_shared<EffectSettings>());
    added.back()->effectName = QStringLiteral("blur");
    added.back()->startTime = RationalTime(3000, 600);
    added.back()->duration = RationalTime(600, 600);
    object.setMovieEffects(added);
    // Made while the object holds added, which is what ties this record to that list. Clearing the
    // list before this call would lose the connection.
    const SnapshotSettings withAdded = object.snapshotSettings();
    object.setMovieEffects({});
    const SnapshotSettings cleared = object.snapshotSettings();

    struct Step {
        const char* name;
        const SnapshotSettings& record;
        const EffectSettingsList* list; // none: an empty row
    };
    // The order is part of the test, as each step starts from the state the previous one left. The
    // loaded record was never made by snapshotSettings(), yet its list has to come back as well.
    const Step steps[] = {
        {"Undo of clearing", withAdded, &added},
        {"Redo of clearing", cleared, nullptr},
        {"Undo of clearing again", withAdded, &added},
        {"Undo of adding", loaded, &first},
        {"Redo of adding", withAdded, &added},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        object.update(step.record);
        if (step.list)
            EXPECT_TRUE(object.movieEffects().isSharedWith(*step.list));
        else
            EXPECT_TRUE(object.movieEffects().isEmpty());
        // Bringing back a list must not change what is saved: the record that goes out has the
        // content of the one that came in.
        EXPECT_EQ(storedText(object.snapshotSettings()), storedText(step.record));
    }

    // The trim begins at 0.5 s: the entries move onto the whole movie's clock, in place.
    object.setItemsClock(SettingsObject::ItemsClock::wholeMovie);
    // The entries of first are also those of the list held until now, and they have moved. Taking
    // that list again and moving it for this load would count the trim twice.
    object.update(loaded);
    EXPECT_FALSE(object.movieEffects().isSharedWith(first));
    // Though the entries now count from the start of the whole movie, the record still goes out
    // with the times it came in with.
    EXPECT_EQ(storedText(object.snapshotSettings()), storedText(loaded));
    ASSERT_EQ(object.movieEffects().size(), 2);
    // 600 plus the trim's 300 is 900; a second move would give 1200.
    EXPECT_EQ(object.movieEffects().at(0)->startTime, RationalTime(900, 600)) << "moved once by the trim's start";
}

} // namespace
} // namespace corvane
