/*
 * Checks the conversion between the stored SubtitlesObject, whose times are whole numbers over a
 * time scale, and SubtitlesAttributes, whose MediaTime holds a double. subtitlesAttributes() leads
 * out of the stored form and update() leads back into it. The tests follow default values, a round
 * trip, an update over existing content, and times that the stored form cannot hold. Only the list
 * of subtitles passes in both directions, and update() drops a bad entry without giving up the
 * rest.
 */
#include "Corvane/settings/SubtitlesObject.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

TEST(SubtitlesObjectTests, NewObjectGivesTheDefaultAttributes)
{
    const SubtitlesObject object;
    EXPECT_TRUE(object.subtitles.language.isEmpty());
    EXPECT_TRUE(object.subtitles.subtitles.empty());

    const SubtitlesAttributes attributes = object.subtitlesAttributes();
    // A default-constructed value is the reference, so changing a default needs no edit here.
    const SubtitlesAttributes defaults;
    EXPECT_TRUE(attributes.subtitles.empty());
    EXPECT_EQ(attributes.position, defaults.position);
    EXPECT_EQ(attributes.defaultFont.size, defaults.defaultFont.size);
    EXPECT_EQ(attributes.backgroundType, defaults.backgroundType);
}

TEST(SubtitlesObjectTests, SubtitlesConvertToAttributesAndBackInOrder)
{
    SubtitlesObject object;
    // The time scales differ on purpose: 1001/30000 must come back with its own scale, not be
    // converted to 600.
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
    // Fractions are cut toward zero: 900.7 becomes 900 and -3.9 becomes -3, where rounding down
    // would give -4. A negative duration is kept.
    subtitle.startTime = {900.7, 600};
    subtitle.duration = {-3.9, 600};
    subtitle.font = Font::ofSize(40);
    attributes.subtitles = {subtitle};

    object.update(attributes);
    ASSERT_EQ(object.subtitles.subtitles.size(), 1u);
    EXPECT_EQ(object.subtitles.subtitles[0], (Subtitle{{900, 600}, {-3, 600}, "new"}));
    // The object held "default" before, so update() clears the language instead of leaving the old
    // one beside a new list.
    EXPECT_TRUE(object.subtitles.language.isEmpty());
}

SubtitleAttributes subtitleAttributes(const std::string& text, MediaTime start, MediaTime duration)
{
    SubtitleAttributes item;
    item.text = text;
    item.startTime = start;
    item.duration = duration;
    return item;
}

// A stored document may hold a time that cannot be kept. Loading it leaves that subtitle out and
// logs it, and keeps the others in their order.
TEST(SubtitlesObjectTests, SubtitlesWhoseTimesCannotBeKeptAreLeftOut)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    const Subtitle first{{0, 600}, {600, 600}, "first"};
    const Subtitle last{{2400, 600}, {600, 600}, "last"};
    // Each case gives the times of the middle one of three subtitles; an empty `kept` means that
    // it must be dropped. 1e30 is finite but far above the 64-bit limit of about 9.2e18. A time
    // scale of 0 rules out even a whole number such as 900, while 900.7 is only cut to 900.
    const struct {
        const char* name;
        MediaTime start;
        MediaTime duration;
        std::optional<Subtitle> kept;
    } cases[] = {
        {"start not a number", {notANumber, 600}, {1200, 600}, std::nullopt},
        {"duration infinite", {900, 600}, {infinity, 600}, std::nullopt},
        {"start minus infinity", {-infinity, 600}, {1200, 600}, std::nullopt},
        {"duration past 64 bits", {900, 600}, {1e30, 600}, std::nullopt},
        {"start with a fraction", {900.7, 600}, {1200, 600}, Subtitle{{900, 600}, {1200, 600}, "middle"}},
        {"start over a time scale of 0", {900, 0}, {1200, 600}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitlesAttributes attributes;
        attributes.subtitles = {subtitleAttributes("first", {0, 600}, {600, 600}),
                                subtitleAttributes("middle", c.start, c.duration),
                                subtitleAttributes("last", {2400, 600}, {600, 600})};

        // Made anew for each case and before update() runs, so the counts below cover this one
        // load.
        const testing::CapturedLog log(wren::LogLevel::error);
        SubtitlesObject object;
        object.update(attributes);

        std::vector<Subtitle> expected{first};
        if (c.kept) expected.push_back(*c.kept);
        expected.push_back(last);
        EXPECT_EQ(object.subtitles.subtitles, expected);
        // One dropped subtitle gives exactly one error; cutting off a fraction is not reported.
        EXPECT_EQ(log.errors().size(), c.kept ? 0u : 1u);
        EXPECT_EQ(log.containsError("update(from:)"), !c.kept);
    }
}

} // namespace
} // namespace corvane
