/*
 * Checks how subtitle records and their style pass through JSON, and at which times a subtitle
 * counts as shown. The coding tests decode small texts, or encode records built in code, and look
 * at values, key order and the path of an error. The timing tests skip JSON: they set start and
 * duration directly and ask showsAt, or subtitlesShownAt for a whole list. Times are a value over
 * a time scale, so a case can sit exactly on a boundary.
 */
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace corvane {
namespace {

using namespace corvane::testing;
using SubtitlesBackground = SubtitlesAttributes::BackgroundType;

// Every member may be absent from the text, and each then takes its default instead of failing the
// read.
TEST(SubtitlesAttributesCoding, EmptyObjectReadsAsDefaults)
{
    // On a failed read the helper returns a default record, so its own expectation, rather than
    // the checks below, is what reports the failure.
    const auto style = decodedOrDefault<SubtitlesAttributes>("{}");
    EXPECT_TRUE(style.subtitles.empty());
    EXPECT_EQ(style.defaultFont.size, 16);
    EXPECT_EQ(style.defaultFont.name, "");
    EXPECT_EQ(style.padding, Padding::zero());
    EXPECT_EQ(style.margin, Padding::zero());
    EXPECT_EQ(style.position, Position::bottomCenter);
    EXPECT_EQ(style.backgroundType, SubtitlesBackground::none);
    EXPECT_EQ(style.backgroundColor.rgba, (RgbaColor{1, 1, 1, 1}));
    EXPECT_EQ(style.backgroundBlurValue, 0);
}

TEST(SubtitlesAttributesCoding, DefaultsWriteEightKeysAndKeepTheWhiteBackground)
{
    const Json json = encodedOrNull(SubtitlesAttributes{});
    // The comparison covers order as well as names, so moving a member in the written form fails
    // here.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"subtitles", "defaultFont", "padding", "margin", "position",
                                                       "backgroundType", "backgroundColor", "backgroundBlurValue"}));
    EXPECT_EQ(json["subtitles"], Json::array());
    EXPECT_EQ(json["defaultFont"]["color"], "#000000FF");
    EXPECT_EQ(json["backgroundType"], "none");
    // White is a plain RGBA colour here, so it reads back white rather than as a grey.
    EXPECT_EQ(json["backgroundColor"], "#FFFFFFFF");
    const auto again = decodeJson<SubtitlesAttributes>(json);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->backgroundColor.rgba, (RgbaColor{1, 1, 1, 1}));
    expectStableRoundTrip(SubtitlesAttributes{});
}

TEST(SubtitlesAttributesCoding, GreyOfOlderFilesStillReads)
{
    // Six digits carry no alpha: the colour reads as opaque and is written back with FF added.
    const auto style = decodedOrDefault<SubtitlesAttributes>(R"({"backgroundColor":"#555555"})");
    EXPECT_EQ(style.backgroundColor.hexString(), "#555555FF");
}

TEST(SubtitleAttributesCoding, FontIsWrittenOnlyWhenTheSubtitleHasOne)
{
    // An explicit null counts the same as a missing font, and neither form writes a font key back.
    for (const char* text : {R"({"text":"Hello"})", R"({"text":"Hello","font":null})"}) {
        const auto subtitle = decodedOrDefault<SubtitleAttributes>(text);
        EXPECT_EQ(subtitle.text, "Hello");
        EXPECT_EQ(subtitle.startTime, MediaTime::zero());
        EXPECT_EQ(subtitle.duration, MediaTime::zero());
        EXPECT_FALSE(subtitle.font.has_value()) << text;
        EXPECT_EQ(keysOf(encodedOrNull(subtitle)), (std::vector<std::string>{"text", "startTime", "duration"}));
    }

    // Text and times are absent here yet still written out; the font is the one key that depends
    // on the record's content.
    const auto styled = decodedOrDefault<SubtitleAttributes>(R"({"font":{"size":24}})");
    ASSERT_TRUE(styled.font.has_value());
    EXPECT_EQ(styled.font->size, 24);
    EXPECT_EQ(keysOf(encodedOrNull(styled)), (std::vector<std::string>{"text", "startTime", "duration", "font"}));
}

// One bad member fails the whole record, and the path leads to it with list indexes counted from
// zero. In the fourth text the first subtitle is a valid empty object, so the error lies at
// subtitles[1]. A start time may be left out, but one that is present needs its value. A time
// scale of 1.5 is refused.
TEST(SubtitlesAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"backgroundType":"gradient"})", "backgroundType"},
             {R"({"position":"center"})", "position"},
             {R"({"backgroundBlurValue":true})", "backgroundBlurValue"},
             {R"({"subtitles":[{},{"startTime":{"timeScale":600}}]})", "subtitles[1].startTime.value"},
             {R"({"subtitles":[{"duration":{"value":1,"timeScale":1.5}}]})", "subtitles[0].duration.timeScale"},
             {R"({"subtitles":[{"font":{"traits":"bold"}}]})", "subtitles[0].font.traits"},
             {R"({"subtitles":{}})", "subtitles"},
             {R"({"margin":{"leading":"0.1"}})", "margin.leading"},
         })
        EXPECT_EQ(decodeFailurePath<SubtitlesAttributes>(text), path) << text;
}

TEST(SubtitlesAttributesCoding, NonFiniteNumbersFailTheWrite)
{
    SubtitlesAttributes style;
    // The new entry is a default subtitle, which leaves the font size as the one number that
    // cannot be written; JSON has no form for NaN.
    style.subtitles.resize(1);
    style.subtitles[0].font = Font::ofSize(std::numeric_limits<double>::quiet_NaN());
    const auto json = encodeValue(style);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "subtitles[0].font.size");
}

// One question to showsAt, with its answer; {2940, 600} stands for 2940 / 600 = 4.9 seconds.
struct ShowCase {
    const char* name;
    MediaTime start;
    MediaTime duration;
    RationalTime time;
    bool shown;
};

class SubtitleShowTest : public ::testing::TestWithParam<ShowCase> {};

// The start belongs to the interval and the end does not, so of two subtitles that follow without
// a gap just one shows at the shared moment.
TEST_P(SubtitleShowTest, ShowsFromItsStartUpToItsEnd)
{
    SubtitleAttributes subtitle;
    subtitle.startTime = GetParam().start;
    subtitle.duration = GetParam().duration;
    EXPECT_EQ(subtitle.showsAt(GetParam().time), GetParam().shown);
}

// With start 2 and duration 3 the end is 5, so 4.9 is shown and 3000 / 600 = 5 is not. A start of
// 2.9 counts as 2, which makes time 2 shown. In the large cases a double cannot tell the two time
// values apart, and one step of 1 / 1000000007 is longer than the duration of 1 / 2147483647, so
// the next step is already past the end. Empty and negative durations, and times or starts that
// are not numbers, show nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubtitleShowTest,
    ::testing::Values(ShowCase{"atStart", {2, 1}, {3, 1}, {2, 1}, true},
                      ShowCase{"beforeEnd", {2, 1}, {3, 1}, {2940, 600}, true},
                      ShowCase{"atEnd", {2, 1}, {3, 1}, {3000, 600}, false},
                      ShowCase{"beforeStart", {2, 1}, {3, 1}, {1140, 600}, false},
                      // Thirds have no exact binary form; the comparison is still exact.
                      ShowCase{"atEndOfThirds", {1, 3}, {1, 3}, {2, 3}, false},
                      ShowCase{"justBeforeEndOfThirds", {1, 3}, {1, 3}, {1999, 3000}, true},
                      // The stored fraction of a value is dropped, as for every media time.
                      ShowCase{"fractionalStart", {2.9, 1}, {1, 1}, {2, 1}, true},
                      ShowCase{"emptyDuration", {2, 1}, {0, 1}, {2, 1}, false},
                      ShowCase{"negativeDuration", {2, 1}, {-1, 1}, {1, 1}, false},
                      ShowCase{"largeValues", {9e18, 1000000007}, {1, 2147483647}, {9000000000000000000, 1000000007}, true},
                      ShowCase{"largeValuesPastEnd", {9e18, 1000000007}, {1, 2147483647}, {9000000000000000001, 1000000007}, false},
                      ShowCase{"invalidTime", {0, 1}, {10, 1}, RationalTime::invalid(), false},
                      ShowCase{"indefiniteTime", {0, 1}, {10, 1}, RationalTime::indefinite(), false},
                      ShowCase{"nonFiniteStart", {std::numeric_limits<double>::infinity(), 1}, {10, 1}, {1, 1}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SubtitlesLookup, GivesTheShownSubtitlesInListOrder)
{
    SubtitlesAttributes style;
    for (const auto& [text, start, length] : std::vector<std::tuple<std::string, double, double>>{
             {"first", 0, 5}, {"second", 4, 2}, {"third", 4.5, 1}, {"later", 10, 1}}) {
        SubtitleAttributes subtitle;
        subtitle.text = text;
        // Scaling by 600 keeps these values whole, for example 4.5 * 600 = 2700, so no fraction is
        // there to be dropped.
        subtitle.startTime = {start * 600, 600};
        subtitle.duration = {length * 600, 600};
        style.subtitles.push_back(subtitle);
    }
    std::vector<std::string> shown;
    // 2820 / 600 is 4.7 seconds, inside 0 to 5, 4 to 6 and 4.5 to 5.5. At 8 seconds these have
    // ended and the one at 10 has not begun.
    for (const auto& subtitle : style.subtitlesShownAt({2820, 600})) shown.push_back(subtitle.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(style.subtitlesShownAt({8, 1}).empty());
}

} // namespace
} // namespace corvane
