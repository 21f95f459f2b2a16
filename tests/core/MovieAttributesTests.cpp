/*
 * Guards the stored JSON form of the movie settings: their defaults, key names, key order and
 * error paths. One shared list of expected defaults is applied both to an empty object and to
 * defaults that were written and read again, so reader and writer cannot drift apart unnoticed.
 * The failure tests follow errors through nested records, where the path must lead to the exact
 * member at fault, in reading as in writing.
 */
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;

// Changing a default breaks this list on purpose: a record that lacks the key takes the default on
// reading, so stored movies would change with it.
void expectDefaults(const MovieAttributes& movie)
{
    // Held as a time of 1 over 60, one sixtieth of a second, and not as the number 60.
    EXPECT_EQ(movie.frameRate, (MediaTime{1, 60}));
    EXPECT_TRUE(movie.keepMainAudioTrack);
    EXPECT_TRUE(movie.showVideoComment);
    EXPECT_FALSE(movie.cropAnimation);
    EXPECT_EQ(movie.videoCommentAttributes.borderType, VideoCommentAttributes::BorderType::circle);
    EXPECT_EQ(movie.videoCommentAttributes.borderAttributes.width, 10);
    EXPECT_EQ(movie.videoCommentAttributes.padding, Padding(150));
    EXPECT_TRUE(movie.effects.empty());
    EXPECT_EQ(movie.cursorAttributes.size, (wren::Size{50, 50}));
    EXPECT_EQ(movie.startTime, MediaTime::zero());
    EXPECT_EQ(movie.endTime, MediaTime::zero());
    EXPECT_FALSE(movie.hasSubstitles);
    EXPECT_EQ(movie.subtitlesAttributes.defaultFont.size, 16);
    EXPECT_EQ(movie.subtitlesAttributes.backgroundColor.rgba, (RgbaColor{1, 1, 1, 1}));
    EXPECT_FALSE(movie.hotKeyAttributes.showHotKey);
    EXPECT_EQ(movie.hotKeyAttributes.padding, Padding(0.01));
    EXPECT_EQ(movie.hotKeyAttributes.position, Position::bottomCenter);
    EXPECT_EQ(movie.hotKeyAttributes.scale, 0.1);
    EXPECT_EQ(movie.hotKeyAttributes.keyTheme, HotKeyAttributes::KeyTheme::gray);
}

TEST(MovieAttributesCoding, EmptyObjectReadsAsDefaults) { expectDefaults(decodedOrDefault<MovieAttributes>("{}")); }

TEST(MovieAttributesCoding, DefaultsWriteTwelveKeysAndReadBackAsDefaults)
{
    const Json json = encodedOrNull(MovieAttributes{});
    // The comparison is between ordered lists, so a renamed, added or moved key fails here.
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"frameRate", "keepMainAudioTrack", "showVideoComment", "cropAnimation",
                                        "videoCommentAttributes", "effects", "cursorAttributes", "startTime",
                                        "endTime", "hasSubstitles", "subtitlesAttributes", "hotKeyAttributes"}));
    EXPECT_EQ(json["frameRate"], Json::parse(R"({"value":1,"timeScale":60})"));
    const auto again = decodeJson<MovieAttributes>(json);
    // Success is asserted before the result is dereferenced, which needs a value to be there.
    ASSERT_TRUE(again.has_value());
    expectDefaults(*again);
    expectStableRoundTrip(MovieAttributes{});
}

TEST(MovieAttributesCoding, OneFlagKeepsEveryOtherDefault)
{
    const auto movie = decodedOrDefault<MovieAttributes>(R"({"showVideoComment":false})");
    EXPECT_FALSE(movie.showVideoComment);
    MovieAttributes expected;
    expected.showVideoComment = false;
    // Comparing the encoded forms covers each written member at once, so a default disturbed by
    // reading a partial object shows up without being listed.
    EXPECT_EQ(encodedOrNull(movie), encodedOrNull(expected));
}

TEST(MovieAttributesCoding, SubtitlesFlagIsReadOnlyUnderItsStoredSpelling)
{
    // The usual spelling is an unknown key, and unknown keys are skipped without an error, so the
    // flag stays false.
    EXPECT_FALSE(decodedOrDefault<MovieAttributes>(R"({"hasSubtitles":true})").hasSubstitles);
    const auto movie = decodedOrDefault<MovieAttributes>(R"({"hasSubstitles":true})");
    EXPECT_TRUE(movie.hasSubstitles);
    EXPECT_EQ(encodedOrNull(movie)["hasSubstitles"], true);
}

TEST(MovieAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    // Each pair holds a text and the path its error must name. A missing required key is reported
    // under its own name, as in frameRate.value, while an array of the wrong length is reported as
    // a whole, as in cursorAttributes.size. Flags take no numbers, and enumeration texts are
    // case-sensitive, so "Circle" and "Gray" fail.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"effects":[{"enterTimingFunction":"easeinoutsine"}]})", "effects[0].enterTimingFunction"},
             {R"({"frameRate":{"timeScale":60}})", "frameRate.value"},
             {R"({"frameRate":{"value":1,"timeScale":60.5}})", "frameRate.timeScale"},
             {R"({"keepMainAudioTrack":1})", "keepMainAudioTrack"},
             {R"({"hasSubstitles":"yes"})", "hasSubstitles"},
             {R"({"cursorAttributes":{"size":[20]}})", "cursorAttributes.size"},
             {R"({"videoCommentAttributes":{"borderType":"Circle"}})", "videoCommentAttributes.borderType"},
             {R"({"videoCommentAttributes":{"effects":[{"floatValues":["1"]}]}})",
              "videoCommentAttributes.effects[0].floatValues[0]"},
             {R"({"subtitlesAttributes":{"subtitles":[{"text":1}]}})", "subtitlesAttributes.subtitles[0].text"},
             {R"({"hotKeyAttributes":{"keyTheme":"Gray"}})", "hotKeyAttributes.keyTheme"},
             {R"({"endTime":3})", "endTime"},
         })
        EXPECT_EQ(decodeFailurePath<MovieAttributes>(text), path) << text;
}

TEST(MovieAttributesCoding, NonFiniteNumbersFailTheWrite)
{
    MovieAttributes movie;
    movie.effects.resize(1);
    // JSON has no form for NaN or infinity, so writing has to fail instead of producing a text
    // that cannot be read back as the same number.
    movie.effects[0].floatValues = {std::numeric_limits<double>::quiet_NaN()};
    auto json = encodeValue(movie);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "effects[0].floatValues[0]");

    // The faulty effect is removed first; otherwise its error could be reported again and hide the
    // one expected from the cursor size.
    movie.effects.clear();
    movie.cursorAttributes.size.height = std::numeric_limits<double>::infinity();
    json = encodeValue(movie);
    ASSERT_FALSE(json.has_value());
    // A size is written as an array of width and height, so the infinite height is element 1.
    EXPECT_EQ(json.error().pathText(), "cursorAttributes.size[1]");
}

TEST(CursorAttributesCoding, SizeDefaultsToFiftyPoints)
{
    EXPECT_EQ(decodedOrDefault<CursorAttributes>("{}").size, (wren::Size{50, 50}));
    // Uses two different numbers so that swapped width and height would be noticed, which the
    // square default cannot reveal.
    EXPECT_EQ(decodedOrDefault<CursorAttributes>(R"({"size":[20,30]})").size, (wren::Size{20, 30}));
    EXPECT_EQ(encodedOrNull(CursorAttributes{}), Json::parse(R"({"size":[50,50]})"));
}

} // namespace
} // namespace corvane
