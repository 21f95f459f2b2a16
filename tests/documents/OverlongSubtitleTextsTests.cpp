#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/settings/SubtitleTextLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

SubtitleAttributes subtitle(std::string text)
{
    SubtitleAttributes attributes;
    attributes.text = std::move(text);
    attributes.startTime = {600, 600};
    attributes.duration = {1200, 600};
    return attributes;
}

// A subtitle text of megabytes froze the window on opening and on Play: a document's settings as
// read hold each text cut to what a subtitle holds, counted in characters, not bytes, and the
// subtitle keeps its place and times. The user is told, and the log says which.
TEST(OverlongSubtitleTextsTest, ReadSettingsHoldSubtitleTextsCutToTheLimit)
{
    const std::size_t limit = std::size_t(maximumSubtitleTextLength);
    const std::string longest(limit, 'a');
    // More bytes than the limit, not more characters.
    const std::string accentsAtTheLimit = std::string(limit - 2, 'b') + "\u00e9\u00e9";
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.movieAttributes = MovieAttributes();
    settings.movieAttributes->subtitlesAttributes.subtitles = {
        subtitle(std::string(10'000'000, 'x')), subtitle(longest), subtitle(accentsAtTheLimit),
        subtitle(std::string(limit - 1, 'c') + "\U0001F600"), // the pair would cross the limit
    };

    const SettingsLeftOut cut = leaveOutWhatCannotBeShown(settings);
    const auto& subtitles = settings.movieAttributes->subtitlesAttributes.subtitles;
    ASSERT_EQ(subtitles.size(), 4u);
    EXPECT_TRUE(subtitles[0].text == std::string(limit, 'x'));
    EXPECT_EQ(subtitles[0].startTime, (MediaTime{600, 600}));
    EXPECT_EQ(subtitles[0].duration, (MediaTime{1200, 600}));
    EXPECT_TRUE(subtitles[1].text == longest);
    EXPECT_TRUE(subtitles[2].text == accentsAtTheLimit);
    EXPECT_TRUE(subtitles[3].text == std::string(limit - 1, 'c'));

    EXPECT_EQ(cut.cutSubtitleTexts, 2);
    EXPECT_FALSE(cut.empty());
    ASSERT_EQ(cut.logLines.size(), 2u);
    EXPECT_EQ(cut.logLines[0], "subtitle 0 cut: its text of 10000000 characters is longer than 16384");
    EXPECT_EQ(cut.logLines[1], "subtitle 3 cut: its text of 16385 characters is longer than 16384");

    const auto notice = leftOutNotice(cut);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->failureReason, "2 subtitles had a text longer than 16384 characters: they were cut to that "
                                     "length. The rest of the document opened as it was saved.");
    SettingsLeftOut one;
    one.cutSubtitleTexts = 1;
    EXPECT_EQ(leftOutNotice(one)->failureReason, "1 subtitle had a text longer than 16384 characters: it was cut to "
                                                 "that length. The rest of the document opened as it was saved.");
}

TEST(OverlongSubtitleTextsTest, SettingsWithoutAMovieOrLongTextsAreLeftAsTheyAre)
{
    SnapshotSettings still = SnapshotSettings::makeBuiltInDefault();
    EXPECT_TRUE(cutOverlongSubtitleTexts(still).empty());
    EXPECT_FALSE(still.movieAttributes);

    SnapshotSettings movie = still;
    movie.movieAttributes = MovieAttributes();
    movie.movieAttributes->subtitlesAttributes.subtitles = {subtitle("Hello")};
    EXPECT_TRUE(cutOverlongSubtitleTexts(movie).empty());
    EXPECT_EQ(movie.movieAttributes->subtitlesAttributes.subtitles[0].text, "Hello");
}

} // namespace
} // namespace corvane
