#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace corvane {
namespace {

// A record as a document's package gives it back: written and read as a property list.
SnapshotSettings asStored(const SnapshotSettings& record)
{
    const auto text = record.propertyList();
    EXPECT_TRUE(text);
    auto read = SnapshotSettings::fromPropertyList(text.value_or(""));
    EXPECT_TRUE(read);
    return read.value_or(SnapshotSettings());
}

// The look a pasted screenshot gets.
SnapshotSettings builtInLook()
{
    SnapshotSettings record = SnapshotSettings::makeBuiltInDefault();
    record.resetContentAttributes();
    return asStored(record);
}

// A movie whose stored values the object holds in other forms or not at all.
SnapshotSettings movieLook()
{
    SnapshotSettings record = builtInLook();
    MovieAttributes movie;
    movie.frameRate = {1, 30};
    movie.startTime = {1500, 1000};
    movie.videoCommentAttributes.padding = Padding(10, 20, 30, 40);
    movie.videoCommentAttributes.borderAttributes.cornerRadius = 12;
    movie.videoCommentAttributes.faceSize = {640, 480};
    movie.subtitlesAttributes.margin = Padding(0.1, 0.2, 0.1, 0.2);
    movie.hotKeyAttributes.padding = Padding(0.3, 0.1, 0.3, 0.1);
    record.movieAttributes = movie;
    AnimationAttributes animation;
    animation.duration = 4;
    record.animationAttributes = animation;
    return asStored(record);
}

// A movie whose effects and subtitles are stored at a time scale the object does not use.
SnapshotSettings movieWithRows()
{
    SnapshotSettings record = movieLook();
    for (int index = 0; index < 2; ++index) {
        EffectAttributes effect;
        effect.effectName = "zoom";
        effect.startTime = {double(index), 1000};
        effect.duration = {1500, 1000};
        effect.rectValues = {wren::Rect{0.25, 0.25, 0.5, 0.5}};
        record.movieAttributes->effects.push_back(effect);
        SubtitleAttributes subtitle;
        subtitle.text = "line " + std::to_string(index);
        subtitle.startTime = {double(index), 1000};
        subtitle.duration = {1500, 1000};
        record.movieAttributes->subtitlesAttributes.subtitles.push_back(subtitle);
    }
    record.movieAttributes->hasSubstitles = true;
    return asStored(record);
}

// The record's tree, its identity left out.
Json tree(SnapshotSettings record)
{
    record.id = "ID";
    const Encoded encoded = encodeValue(record);
    EXPECT_TRUE(encoded);
    return encoded.value_or(Json());
}

// A record loaded into the object and read back after one edit differs from the loaded one only
// where the edit went: what the object holds in another form (a time in 1/600 s, one number for
// four sides, no picture for an empty one) or not at all stays as stored.
TEST(SettingsBaselineTest, AnEditChangesOnlyWhatWasEdited)
{
    const struct Case {
        const char* name;
        SnapshotSettings loaded;
        std::function<void(SettingsObject&)> edit;
        std::function<void(SnapshotSettings&)> expected; // the loaded record with the edit
    } cases[] = {
        {"a slider of the built-in look", builtInLook(), [](SettingsObject& object) { object.setImageShadowSize(12); },
         [](SnapshotSettings& record) { record.snapshotAttributes->imageAttributes.shadowAttributes.size = 12; }},
        {"a value that stands for four sides", builtInLook(),
         [](SettingsObject& object) { object.setTextContentPadding(5); },
         [](SnapshotSettings& record) { record.snapshotAttributes->textAttributes.padding = Padding(10); }},
        {"a value set back", builtInLook(),
         [](SettingsObject& object) {
             const double before = object.imageShadowSize();
             object.setImageShadowSize(12);
             object.setImageShadowSize(before);
         },
         [](SnapshotSettings&) {}},
        {"a picture", builtInLook(),
         [](SettingsObject& object) {
             QImage logo(4, 2, QImage::Format_ARGB32_Premultiplied);
             logo.fill(Qt::red);
             object.setLogoImage(logo);
         },
         [](SnapshotSettings& record) {
             QImage logo(4, 2, QImage::Format_ARGB32_Premultiplied);
             logo.fill(Qt::red);
             record.snapshotAttributes->logoAttributes.logo = Image(logo);
         }},
        {"the movie side of a still", builtInLook(), [](SettingsObject& object) { object.setMovieCursorSize(80); },
         [](SnapshotSettings& record) {
             record.movieAttributes = MovieAttributes();
             record.movieAttributes->cursorAttributes.size = {80, 80};
         }},
        {"the animation of a still", builtInLook(), [](SettingsObject& object) { object.setAnimationDuration(3); },
         [](SnapshotSettings& record) {
             record.animationAttributes = AnimationAttributes();
             record.animationAttributes->duration = 3;
         }},
        {"a slider of a movie", movieLook(), [](SettingsObject& object) { object.setVideoCommentZoom(2); },
         [](SnapshotSettings& record) { record.movieAttributes->videoCommentAttributes.zoom = 2; }},
        // A time goes whole: the stored 1.5 s over 1000 with the edit's value would be 300 s.
        {"a trim start stored at another scale", movieLook(), [](SettingsObject& object) { object.setStartTime(300); },
         [](SnapshotSettings& record) { record.movieAttributes->startTime = {300, 600}; }},
        {"a still's look in a movie", movieLook(), [](SettingsObject& object) { object.setBackgroundAlpha(0.5); },
         [](SnapshotSettings& record) { record.snapshotAttributes->backgroundAttributes.alpha = 0.5; }},
        // The rows are kept as stored, time scales and all, while neither changed.
        {"a slider of a movie with rows", movieWithRows(), [](SettingsObject& object) { object.setVideoCommentZoom(2); },
         [](SnapshotSettings& record) { record.movieAttributes->videoCommentAttributes.zoom = 2; }},
        // A changed row goes whole as the object has it; the other row stays as stored.
        {"an effect made longer", movieWithRows(),
         [](SettingsObject& object) {
             EffectSettingsList effects;
             for (const auto& effect : object.movieEffects()) effects.push_back(std::make_shared<EffectSettings>(*effect));
             effects.front()->duration = RationalTime(1200, 600);
             object.setMovieEffects(effects);
         },
         [](SnapshotSettings& record) { record.movieAttributes->effects.front().duration = {1200, 600}; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        SettingsObject object;
        object.update(each.loaded);
        each.edit(object);
        SnapshotSettings expected = each.loaded;
        each.expected(expected);
        EXPECT_EQ(Json::diff(tree(expected), tree(object.snapshotSettings())), Json::array());
    }
}

// What the built-in look holds that the object cannot give back by itself: the cases above keep it.
TEST(SettingsBaselineTest, TheBuiltInLookHoldsWhatTheObjectDoesNotGiveBack)
{
    const SnapshotSettings loaded = builtInLook();
    SettingsObject object;
    object.update(loaded);
    const SnapshotAttributes converted = object.snapshotAttributes();
    const SnapshotAttributes& stored = *loaded.snapshotAttributes;
    EXPECT_EQ(stored.backgroundAttributes.imageAttributes.shadowAttributes.color.hexString(), "#4C4C4CFF");
    EXPECT_NE(converted.backgroundAttributes.imageAttributes.shadowAttributes.color.hexString(), "#4C4C4CFF");
    EXPECT_TRUE(stored.overlayAttributes.image.has_value());
    EXPECT_FALSE(converted.overlayAttributes.image.has_value());
    EXPECT_NE(stored.backgroundAttributes.dynamicAttributes.time.timeScale,
              converted.backgroundAttributes.dynamicAttributes.time.timeScale);
    EXPECT_FALSE(loaded.movieAttributes || loaded.animationAttributes);
}

// The baseline is the record loaded last; an object never loaded gives its own values.
TEST(SettingsBaselineTest, TheLastLoadIsTheBaseline)
{
    SettingsObject object;
    EXPECT_TRUE(object.snapshotSettings().movieAttributes) << "nothing loaded: the object's own record";

    object.update(movieLook());
    object.update(builtInLook());
    object.setImageShadowSize(12);
    SnapshotSettings expected = builtInLook();
    expected.snapshotAttributes->imageAttributes.shadowAttributes.size = 12;
    EXPECT_EQ(Json::diff(tree(expected), tree(object.snapshotSettings())), Json::array());
}

} // namespace
} // namespace corvane
