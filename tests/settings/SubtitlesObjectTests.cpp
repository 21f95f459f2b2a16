#include "Corvane/settings/SubtitlesObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

TEST(SubtitlesObjectTests, NewObjectGivesTheDefaultAttributes)
{
    const SubtitlesObject object;
    EXPECT_TRUE(object.subtitles.language.isEmpty());
    EXPECT_TRUE(object.subtitles.subtitles.empty());

    const SubtitlesAttributes attributes = object.subtitlesAttributes();
    const SubtitlesAttributes defaults;
    EXPECT_TRUE(attributes.subtitles.empty());
    EXPECT_EQ(attributes.position, defaults.position);
    EXPECT_EQ(attributes.defaultFont.size, defaults.defaultFont.size);
    EXPECT_EQ(attributes.backgroundType, defaults.backgroundType);
}

TEST(SubtitlesObjectTests, SubtitlesConvertToAttributesAndBackInOrder)
{
    SubtitlesObject object;
    object.subtitles = {"default", {{{900, 600}, {1200, 600}, "Hello"}, {{1001, 30000}, {0, 1}, "Über"}}};

    const SubtitlesAttributes attributes = object.subtitlesAttributes();
    ASSERT_EQ(attributes.subtitles.size(), 2u);
    EXPECT_EQ(attributes.subtitles[0].text, "Hello");
    EXPECT_EQ(attributes.subtitles[0].startTime, (MediaTime{900.0, 600}));
    EXPECT_EQ(attributes.subtitles[0].duration, (MediaTime{1200.0, 600}));
    EXPECT_FALSE(attributes.subtitles[0].font.has_value());
    EXPECT_EQ(attributes.subtitles[1].text, "Über");
    EXPECT_EQ(attributes.subtitles[1].startTime, (MediaTime{1001.0, 30000}));

    SubtitlesObject loaded;
    loaded.update(attributes);
    EXPECT_TRUE(loaded.subtitles.language.isEmpty()); // the language is not converted
    EXPECT_EQ(loaded.subtitles.subtitles, object.subtitles.subtitles);
}

TEST(SubtitlesObjectTests, UpdateReadsOnlyTheListAndReplacesIt)
{
    SubtitlesObject object;
    object.subtitles = {"default", {{{1, 1}, {1, 1}, "old"}}};

    SubtitlesAttributes attributes;
    attributes.position = Position::topLeft;
    attributes.backgroundType = SubtitlesAttributes::BackgroundType::blur;
    SubtitleAttributes subtitle;
    subtitle.text = "new";
    subtitle.startTime = {900.7, 600};
    subtitle.duration = {-3.9, 600};
    subtitle.font = Font::ofSize(40);
    attributes.subtitles = {subtitle};

    object.update(attributes);
    ASSERT_EQ(object.subtitles.subtitles.size(), 1u);
    EXPECT_EQ(object.subtitles.subtitles[0], (Subtitle{{900, 600}, {-3, 600}, "new"}));
    EXPECT_TRUE(object.subtitles.language.isEmpty());
}

// A stored document may hold a time that has no 64-bit value; loading it must not fail.
TEST(SubtitlesObjectTests, TimesWithoutA64BitValueLoadAsZero)
{
    SubtitlesAttributes attributes;
    SubtitleAttributes subtitle;
    subtitle.text = "far";
    subtitle.startTime = {std::numeric_limits<double>::infinity(), 600};
    subtitle.duration = {1e30, 600};
    attributes.subtitles = {subtitle, subtitle};

    SubtitlesObject object;
    object.update(attributes);
    ASSERT_EQ(object.subtitles.subtitles.size(), 2u);
    EXPECT_EQ(object.subtitles.subtitles[0], (Subtitle{{0, 600}, {0, 600}, "far"}));
}

} // namespace
} // namespace corvane
