/*
 * Checks how a movie view and its play button reflect what a player tells them. The view tests
 * install an item of a chosen render size, drive the engine by hand through `engines.last`, then
 * compare the view's rectangle, its messages and the pixels it paints. Playback state thus passes
 * from engine to player to view, and no real movie is decoded. The button tests need no player:
 * they feed rates straight in and watch the checked state, the text and the signals.
 */
#include "Corvane/controls/WFMediaControlButton.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "Corvane/timeline/WFAVPlayerView.h"
#include "tests/support/FakeMoviePlayerEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <limits>

namespace corvane {
namespace {

// A video composition that only tells its render size.
class SizedVideoComposition : public MovieVideoComposition {
public:
    explicit SizedVideoComposition(wren::Size size) : size_(size) {}
    wren::Size renderSize() const override { return size_; }

private:
    wren::Size size_;
};

class WFAVPlayerViewTest : public ::testing::Test {
protected:
    // Order matters here: the player's initialiser calls `engines.maker()`, so `engines` must be
    // declared first. Members are destroyed in reverse, so the view goes before the player it was
    // given.
    testing::FakeMoviePlayerEngines engines;
    WFAVPlayer player{engines.maker()};
    WFAVPlayerView view;

    // Gives the player a fresh item whose only part is the composition, so the render size is all
    // the view can lay out by. Calling it again replaces the item, which also leaves an earlier
    // failure behind.
    void install(wren::Size renderSize)
    {
        player.setUpPlayerItem(WFAVPlayerItemParts{nullptr, std::make_shared<SizedVideoComposition>(renderSize), nullptr});
    }
    QColor pixel(int x, int y) { return view.grab().toImage().pixelColor(x, y); }
};

TEST_F(WFAVPlayerViewTest, TheVideoIsFittedIntoTheViewAndCentred)
{
    struct Case {
        const char* name;
        QSize view;
        wren::Size video;
        QRectF expected;
    };
    for (const Case& c : {
             // The smaller of the two scales wins. For 1920x1080 in 400x400 that is 400/1920,
             // giving a height of 225 and (400 - 225) / 2 = 87.5 above. In 400x100 it is 100/1080,
             // giving a width of 177.78 and 111.11 at the left.
             Case{"bars above and below", {400, 400}, {1920, 1080}, QRectF(0, 87.5, 400, 225)},
             Case{"bars left and right", {400, 100}, {1920, 1080}, QRectF(111.11111111111111, 0, 177.77777777777777, 100)},
             Case{"same proportions", {320, 180}, {1920, 1080}, QRectF(0, 0, 320, 180)},
             Case{"small video grows", {400, 400}, {20, 10}, QRectF(0, 100, 400, 200)},
             Case{"no video size", {400, 400}, {0, 0}, QRectF()},
         }) {
        SCOPED_TRACE(c.name);
        view.resize(c.view);
        view.setWfplayer(&player);
        install(c.video);
        const QRectF shown = view.videoRect();
        // A tolerance is needed because values such as 111.11... have no exact binary form. A NaN
        // from dividing by a zero video size would still fail, since NaN is near nothing.
        EXPECT_NEAR(shown.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(shown.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(shown.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(shown.height(), c.expected.height(), 1e-9);
    }
}

TEST_F(WFAVPlayerViewTest, TheRectangleFollowsTheLookAndTheViewsSize)
{
    view.resize(400, 400);
    view.show(); // a hidden widget is told of its new size only once shown
    view.setWfplayer(&player);
    install({1920, 1080});
    // Counting starts after the first layout, so just two changes are expected: the square
    // composition, then the narrower view, where a 200x200 picture sits (400 - 200) / 2 = 100
    // down.
    int changes = 0;
    QObject::connect(&view, &WFAVPlayerView::videoRectChanged, [&] { ++changes; });
    player.currentItem()->setVideoComposition(std::make_shared<SizedVideoComposition>(wren::Size{1000, 1000}));
    EXPECT_EQ(view.videoRect(), QRectF(0, 0, 400, 400));
    view.resize(200, 400);
    EXPECT_EQ(view.videoRect(), QRectF(0, 100, 200, 200));
    EXPECT_EQ(changes, 2);
}

TEST_F(WFAVPlayerViewTest, TheShownFrameIsPaintedInTheVideoRectangleOnBlack)
{
    view.resize(200, 200);
    view.setWfplayer(&player);
    install({200, 100});
    // At 200x100 in a 200x200 view the frame covers y from 50 to 150, so the samples at 10 and 190
    // fall in the bars and the one at 100 in the picture.
    QImage frame(200, 100, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::red);
    engines.last->showFrame(frame, RationalTime::zero());
    EXPECT_EQ(pixel(100, 100), QColor(Qt::red));
    EXPECT_EQ(pixel(100, 10), QColor(Qt::black)) << "the bar above";
    EXPECT_EQ(pixel(100, 190), QColor(Qt::black)) << "the bar below";

    player.replaceCurrentItem();
    EXPECT_EQ(pixel(100, 100), QColor(Qt::black)) << "no item, no picture";
}

// An unreadable recording says so rather than showing a black picture.
TEST_F(WFAVPlayerViewTest, AFailedItemIsToldInsteadOfABlackPicture)
{
    view.resize(400, 200);
    view.setWfplayer(&player);
    install({200, 100});
    EXPECT_TRUE(view.failureMessage().isEmpty());
    const QImage loading = view.grab().toImage();

    engines.last->fail("the main video cannot be decoded");
    EXPECT_EQ(view.failureMessage(), QStringLiteral("The movie cannot be played.\nthe main video cannot be decoded"));
    EXPECT_EQ(view.accessibleDescription(), view.failureMessage());
    const QImage failed = view.grab().toImage();
    // Counting bright pixels shows that text was drawn without tying the test to a font's exact
    // glyphs.
    int lit = 0;
    for (int y = 0; y < failed.height(); ++y)
        for (int x = 0; x < failed.width(); ++x) lit += failed.pixelColor(x, y).lightness() > 128;
    EXPECT_GT(lit, 50) << "the message is painted";
    EXPECT_NE(failed, loading);

    // The owner's reason replaces the player's, and the player's comes back when it is cleared.
    view.setMessage(QStringLiteral("The recording could not be read."));
    EXPECT_EQ(view.failureMessage(), QStringLiteral("The recording could not be read."));
    EXPECT_EQ(view.accessibleDescription(), view.failureMessage());
    view.setMessage({});
    EXPECT_TRUE(view.failureMessage().startsWith(QStringLiteral("The movie cannot be played.")));

    player.replaceCurrentItem();
    EXPECT_TRUE(view.failureMessage().isEmpty());
}

// A movie without sound plays on: the view says so along the bottom, over the picture.
TEST_F(WFAVPlayerViewTest, NoSoundIsToldOverThePlayingPicture)
{
    view.resize(400, 200);
    view.setWfplayer(&player);
    install({400, 200});
    // The frame has the view's own size, so red reaches every edge and the notice has to be drawn
    // over it.
    QImage frame(400, 200, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::red);
    engines.last->becomeReady();
    engines.last->showFrame(frame, RationalTime::zero());
    EXPECT_TRUE(view.soundMessage().isEmpty());

    const std::string problem = "No sound output is available: the movie plays without sound.";
    engines.last->setSoundProblem(problem);
    EXPECT_EQ(view.soundMessage(), QString::fromStdString(problem));
    EXPECT_EQ(view.accessibleDescription(), view.soundMessage());
    EXPECT_TRUE(view.failureMessage().isEmpty()) << "the movie itself still plays";
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 60), QColor(Qt::red)) << "the picture stays";
    // Pure red has a lightness of about 127, so a limit of 200 leaves the picture out and counts
    // just the pale text in the lowest quarter.
    int lit = 0;
    for (int y = 150; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) lit += shown.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(lit, 50) << "the notice is painted near the bottom";

    // A failure of the movie is the one thing said; sound coming back clears the notice.
    engines.last->fail("the main video cannot be decoded");
    EXPECT_TRUE(view.soundMessage().isEmpty());
    EXPECT_EQ(view.accessibleDescription(), view.failureMessage());
    // A new item is needed first: while the failed one stayed, its message would still fill the
    // accessible description.
    install({400, 200});
    engines.last->setSoundProblem(problem);
    engines.last->setSoundProblem({});
    EXPECT_TRUE(view.soundMessage().isEmpty());
    EXPECT_TRUE(view.accessibleDescription().isEmpty());
}

// ---- the play button

TEST(WFMediaControlButtonTest, TheStateFollowsThePlayerRate)
{
    WFMediaControlButton button;
    EXPECT_FALSE(button.isChecked()) << "a rate of 0 at first";
    EXPECT_EQ(button.text(), QStringLiteral("Play"));
    struct Case {
        float rate;
        bool on;
    };
    // On and off alternate, so each rate must flip the state left by the one before. Negative
    // rates and NaN count as not playing.
    for (const Case& c : {Case{0.5F, true}, Case{0.0F, false}, Case{1.0F, true}, Case{-1.0F, false},
                          Case{2.0F, true}, Case{std::numeric_limits<float>::quiet_NaN(), false}}) {
        SCOPED_TRACE(c.rate);
        button.setPlayerRate(c.rate);
        EXPECT_EQ(button.isChecked(), c.on);
        EXPECT_EQ(button.text(), c.on ? QStringLiteral("Pause") : QStringLiteral("Play"));
    }
}

TEST(WFMediaControlButtonTest, EachNewRateIsToldOnce)
{
    WFMediaControlButton button;
    std::vector<float> told;
    QObject::connect(&button, &WFMediaControlButton::playerRateChanged, [&](float rate) { told.push_back(rate); });
    // NaN never equals itself, so a plain comparison would report the second one again. Starting
    // from 0, the five rates give three signals: 1, 0 and NaN.
    for (float rate : {1.0F, 1.0F, 0.0F, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()})
        button.setPlayerRate(rate);
    // An assertion that stops the test, as the lines below index into the vector.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], 1.0F);
    EXPECT_EQ(told[1], 0.0F);
    EXPECT_TRUE(std::isnan(told[2]));
}

TEST(WFMediaControlButtonTest, AClickAsksButTheStateWaitsForTheRate)
{
    WFMediaControlButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // A checkable Qt button normally toggles itself when clicked. Here the click is signalled but
    // the state holds, first unchecked at rate 0 and later checked at rate 1.
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isChecked());
    button.setPlayerRate(1);
    button.click();
    EXPECT_TRUE(button.isChecked());
}

} // namespace
} // namespace corvane
