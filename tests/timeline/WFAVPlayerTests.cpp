/*
 * Runs a WFAVPlayer on a fake engine and checks starting, seeking, the item's context, failures
 * and time observers. Giving the player an item makes it ask for an engine, which the test then
 * moves by hand: ready, failed, seek done, a tick, the end. A start passes through fixed stages:
 * it waits until the item is ready, seeks to the start play time, plays when the seek completes,
 * and then calls the handler. The tests stop between these stages to check that nothing happens
 * too early. A small composition records which frames are asked for.
 */
#include "Corvane/timeline/WFAVPlayer.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeMoviePlayerEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane {
namespace {

using testing::FakeMoviePlayerEngine;
using Status = MoviePlayerEngine::Status;

// A composition whose frames show the time asked for, through whichever video composition.
class FrameNumberComposition : public MovieComposition {
public:
    // The video composition is kept as a bare address, for comparing with the one the test
    // installed, and owns nothing.
    struct Request {
        RationalTime time;
        const MovieVideoComposition* videoComposition;
    };

    // The composition's own length. The fake engine reports its duration separately, so the tests
    // can tell which of the two the player published.
    RationalTime duration() const override { return RationalTime(10, 1); }
    std::unique_ptr<MovieFrameGenerator>
    makeFrameGenerator(std::shared_ptr<const MovieVideoComposition> videoComposition) const override
    {
        // The generator shares the list of requests, so the record can still be read after the
        // player has let the generator go. It also lets this const method record, because the list
        // itself is not const.
        return std::make_unique<Generator>(requests, videoComposition.get());
    }

    std::shared_ptr<std::vector<Request>> requests = std::make_shared<std::vector<Request>>();

private:
    class Generator : public MovieFrameGenerator {
    public:
        Generator(std::shared_ptr<std::vector<Request>> requests, const MovieVideoComposition* videoComposition)
            : requests_(std::move(requests)), videoComposition_(videoComposition)
        {
        }
        std::optional<QImage> image(RationalTime time) override
        {
            requests_->push_back(Request{time, videoComposition_});
            QImage frame(8, 4, QImage::Format_ARGB32_Premultiplied);
            // The time is written into the red channel as tenths of a second: 2 s gives 20. The 10
            // s of this movie reach 100, well within the channel's 255.
            frame.fill(QColor(static_cast<int>(time.seconds() * 10), 0, 0));
            return frame;
        }

    private:
        std::shared_ptr<std::vector<Request>> requests_;
        const MovieVideoComposition* videoComposition_;
    };
};

// A video composition of the compositor's kind, its first instruction the core's own or a plain one.
std::shared_ptr<MovieVideoComposition> videoComposition(MediaSize renderSize, std::optional<MediaSize> internalSize)
{
    VideoComposition composition;
    composition.renderSize = renderSize;
    // With an internal size the first instruction is the core's own and carries that size; without
    // one it is a plain instruction, and the composition's render size is the only size there is.
    if (internalSize) {
        auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
        instruction->internalrenderSize = *internalSize;
        composition.instructions.push_back(CorvaneVideoCompositionInstruction::install(std::move(instruction)));
    } else {
        composition.instructions.push_back(VideoCompositionInstruction{});
    }
    return std::make_shared<CompositorVideoComposition>(std::move(composition));
}

class WFAVPlayerTest : public ::testing::Test {
protected:
    testing::FakeMoviePlayerEngines engines;
    // Built from the maker that engines hands out, so it is declared after engines and destroyed
    // before it.
    WFAVPlayer player{engines.maker()};
    std::shared_ptr<FrameNumberComposition> composition = std::make_shared<FrameNumberComposition>();

    // Installs the shared composition and returns the engine behind the player. The reference
    // holds until the player is reset, which drops that engine. Passing nullptr gives an item
    // without a look, which differs from leaving the argument out.
    FakeMoviePlayerEngine& installItem(std::shared_ptr<MovieVideoComposition> look = videoComposition({640, 360}, std::nullopt))
    {
        player.setUpPlayerItem(WFAVPlayerItemParts{composition, std::move(look), nullptr});
        return *engines.last;
    }
};

// ---- starting playback

TEST_F(WFAVPlayerTest, AStartBeforeReadyWaitsForTheItemThenPlaysFromTheStartPlayTime)
{
    FakeMoviePlayerEngine& engine = installItem();
    int handled = 0;
    const auto handler = [&](WFAVPlayer& started) {
        EXPECT_EQ(&started, &player);
        ++handled;
    };
    // Connected before the start, so a rate change that came too early would be in the list as
    // well.
    std::vector<float> rates;
    QObject::connect(&player, &WFAVPlayer::rateChanged, [&](float rate) { rates.push_back(rate); });

    // Pressed twice while the first frame is drawn: one start.
    player.startPlay(handler);
    // The second press joins the start that is waiting: further down there is one seek, one play
    // and one call of the handler.
    player.startPlay(handler);
    EXPECT_TRUE(engine.seeks.empty());
    EXPECT_EQ(engine.plays, 0);
    EXPECT_EQ(handled, 0);

    // The start play time as it stands once the item is ready.
    player.setStartPlayTime(RationalTime(3, 1));
    // The start time was changed to 3 s after the button was pressed, and the seek goes there, so
    // the player reads it when the item becomes ready and not when the start is asked for.
    engine.becomeReady();
    ASSERT_EQ(engine.seeks.size(), 1u);
    EXPECT_EQ(engine.seeks[0].time, RationalTime(3, 1));
    EXPECT_FALSE(engine.seeks[0].exact) << "a start may begin at the nearest ready frame";
    EXPECT_EQ(engine.plays, 0) << "playback waits for the seek";

    // Playing hangs on this completion: after it the volume is set once, the rate becomes 1 and is
    // signalled once, and the handler runs.
    engine.completeSeek(true);
    EXPECT_EQ(engine.plays, 1);
    EXPECT_EQ(engine.volumes, std::vector<float>{1.0F});
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(player.rate(), 1.0F);
    EXPECT_EQ(rates, std::vector<float>{1.0F});
}

TEST_F(WFAVPlayerTest, AStartWaitingForTheItemIsDroppedByAPauseAnotherItemOrAFailure)
{
    // Each case does one thing between the start and the item becoming ready. The start must be
    // gone by then, or the movie would begin to play after the user had stopped it or moved on.
    struct Case {
        const char* name;
        std::function<void(WFAVPlayer&, FakeMoviePlayerEngine&)> meanwhile;
    };
    const Case cases[] = {
        {"a pause", [](WFAVPlayer& shown, FakeMoviePlayerEngine&) { shown.pause(); }},
        {"no item", [](WFAVPlayer& shown, FakeMoviePlayerEngine&) { shown.replaceCurrentItem(); }},
        {"another item",
         [this](WFAVPlayer& shown, FakeMoviePlayerEngine&) {
             shown.setUpPlayerItem(WFAVPlayerItemParts{composition, videoComposition({640, 360}, std::nullopt), nullptr});
         }},
        // A frame that failed may be sought again and drawn: the start went with the failure.
        {"a failure", [](WFAVPlayer&, FakeMoviePlayerEngine& engine) { engine.fail("the frame cannot be decoded"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMoviePlayerEngine& engine = installItem();
        // The engine serves one item after another, so seeks recorded in an earlier case are
        // cleared before this one counts its own.
        engine.seeks.clear();
        bool handled = false;
        player.startPlay([&](WFAVPlayer&) { handled = true; });
        c.meanwhile(player, engine);
        // Reported after the interruption, this would set off a start that was still waiting; no
        // seek shows that it was dropped.
        engine.becomeReady();
        EXPECT_TRUE(engine.seeks.empty());
        EXPECT_EQ(engine.plays, 0);
        EXPECT_FALSE(handled);
        EXPECT_EQ(player.rate(), 0.0F);
    }
}

TEST_F(WFAVPlayerTest, AnInterruptedSeekStartsNothing)
{
    FakeMoviePlayerEngine& engine = installItem();
    // Ready before the start, so startPlay goes straight to its seek and the test can break that
    // off.
    engine.becomeReady();
    bool handled = false;
    player.startPlay([&](WFAVPlayer&) { handled = true; });
    // False means the seek was interrupted, so playback must not begin from wherever it stopped.
    engine.completeSeek(false);
    EXPECT_EQ(engine.plays, 0);
    EXPECT_FALSE(handled);
    EXPECT_EQ(player.rate(), 0.0F);
}

TEST_F(WFAVPlayerTest, TheEndOfPlaybackSendsTheNextStartBackToZero)
{
    FakeMoviePlayerEngine& engine = installItem();
    engine.becomeReady();
    player.setStartPlayTime(RationalTime(2, 1));
    int changes = 0;
    // Connected after the start time was set to 2 s, so the one change counted comes from reaching
    // the end.
    QObject::connect(&player, &WFAVPlayer::startPlayTimeChanged, [&] { ++changes; });

    engine.playToEnd();
    EXPECT_EQ(player.startPlayTime(), RationalTime::zero());
    EXPECT_EQ(changes, 1);

    // The reset is not just shown but used: the seek of the next start goes to zero instead of 2
    // s.
    player.startPlay();
    ASSERT_EQ(engine.seeks.size(), 1u);
    EXPECT_EQ(engine.seeks[0].time, RationalTime::zero());
}

TEST_F(WFAVPlayerTest, AFailedItemIsLoggedWhenItSaysWhyAndNeverStarts)
{
    struct Case {
        const char* name;
        std::string error;
        bool logged;
    };
    // The second case fails without a reason, and then nothing is logged when a start is asked
    // for.
    for (const Case& c : {Case{"with an error", "the main video cannot be decoded", true}, Case{"without", "", false}}) {
        SCOPED_TRACE(c.name);
        FakeMoviePlayerEngine& engine = installItem();
        engine.fail(c.error);
        // Capturing begins after the failure, so the text found was logged by startPlay and not by
        // the failure itself.
        testing::CapturedLog log;
        bool handled = false;
        player.startPlay([&](WFAVPlayer&) { handled = true; });
        // Checked in both directions: the message with its reason must be there in the first case,
        // and must be missing in the second, where the reason is empty.
        EXPECT_EQ(log.containsError("startPlay(completionHandler:):121 error : The movie cannot be played., failure "
                                    "reason: " + c.error),
                  c.logged);
        EXPECT_TRUE(engine.seeks.empty());
        EXPECT_FALSE(handled);
    }
}

TEST(WFAVPlayerEngineTest, WithoutAnEngineTheItemFailsAndSaysWhy)
{
    int asked = 0;
    // A player of its own instead of the fixture's, because this maker gives no engine and counts
    // how often it is asked.
    WFAVPlayer player([&asked]() -> std::unique_ptr<MoviePlayerEngine> {
        ++asked;
        return nullptr;
    });
    // Clearing and resetting a player that has no item is allowed, and must not make it ask for an
    // engine.
    player.replaceCurrentItem();
    player.reset();
    EXPECT_EQ(asked, 0) << "no engine is made before a movie item";

    player.setUpPlayerItem(WFAVPlayerItemParts{std::make_shared<FrameNumberComposition>(), nullptr, nullptr});
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(player.failure().has_value());
    EXPECT_EQ(player.failure()->code, WFAVPlayerError::Code::engineUnavailable);
    // With no engine to report a duration, the 10 s come from the composition itself.
    EXPECT_EQ(player.playerItemContext().duration, RationalTime(10, 1)) << "the length is told all the same";
    testing::CapturedLog log;
    player.startPlay();
    EXPECT_TRUE(log.containsError("startPlay(completionHandler:):121"));
    // Starts as true, so the check passes only if the callback is really called, and called with
    // false. A caller waiting for a seek is answered even when there is nothing to seek in.
    bool seekFinished = true;
    player.seek(RationalTime(1, 1), [&](bool finished) { seekFinished = finished; });
    EXPECT_FALSE(seekFinished);
}

// ---- the item and its context

TEST_F(WFAVPlayerTest, ANewItemStartsAtZeroAndPublishesItsContextThenItsDurationOnceKnown)
{
    std::vector<WFAVPlayerItemContext> published;
    QObject::connect(&player, &WFAVPlayer::playerItemContextChanged,
                     [&](const WFAVPlayerItemContext& context) { published.push_back(context); });
    // A start time other than zero, so that the new item's return to zero can be seen.
    player.setStartPlayTime(RationalTime(5, 1));

    FakeMoviePlayerEngine& engine = installItem(videoComposition({640, 360}, std::nullopt));
    // Setting up the item publishes once, with the size already known and the duration still open.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(published[0].duration.isIndefinite()) << "the engine does not know it yet";
    EXPECT_EQ(published[0].renderSize, QSizeF(640, 360));
    EXPECT_EQ(player.startPlayTime(), RationalTime::zero());
    ASSERT_TRUE(engine.item.has_value());
    EXPECT_EQ(engine.item->composition, composition);

    engine.setStatus(Status::unknown); // still indefinite: nothing new to tell
    EXPECT_EQ(published.size(), 1u);
    // Given before the item becomes ready, because the player takes up the duration on a status
    // change. 6000/600 is 10 s.
    engine.givenDuration = RationalTime(6000, 600);
    engine.becomeReady();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[1].duration, RationalTime(10, 1));
    EXPECT_EQ(player.playerItemContext(), published[1]);
    engine.setStatus(Status::readyToPlay); // the same duration again
    EXPECT_EQ(published.size(), 2u);

    // A new look is a new context, and reaches the engine.
    auto look = videoComposition({1280, 720}, std::nullopt);
    // Goes through the item, as the look belongs to it. The player must pass the same object on to
    // the engine and publish the new size.
    player.currentItem()->setVideoComposition(look);
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(published[2].renderSize, QSizeF(1280, 720));
    EXPECT_EQ(engine.videoComposition, look);
    EXPECT_EQ(engine.videoCompositionsSet, 1);

    // The look it has already is neither drawn again nor told again.
    player.currentItem()->setVideoComposition(look);
    EXPECT_EQ(published.size(), 3u);
    // Setting the look again would make the engine redraw for nothing, so the count stays at 1.
    EXPECT_EQ(engine.videoCompositionsSet, 1);
}

TEST_F(WFAVPlayerTest, WithoutAnItemTheDurationIsIndefiniteAndNothingIsShown)
{
    installItem();
    // Moved off zero first, so the zero below comes from removing the item.
    player.setStartPlayTime(RationalTime(5, 1));
    player.replaceCurrentItem();
    EXPECT_EQ(player.currentItem(), nullptr);
    EXPECT_TRUE(player.playerItemContext().duration.isIndefinite());
    EXPECT_EQ(player.playerItemContext().renderSize, QSizeF(0, 0));
    EXPECT_EQ(player.startPlayTime(), RationalTime::zero());
    EXPECT_EQ(player.frameDuration(), std::nullopt);
    EXPECT_EQ(player.currentFrameImage(), std::nullopt);
    // Having no item is a normal state and not a failure.
    EXPECT_FALSE(player.failure().has_value());
}

TEST(WFAVPlayerItemContextTest, TheDescriptionTellsSecondsAndSizeInShortestDecimals)
{
    // Whole numbers keep their ".0", and 1/3 gets as many digits as it takes to read back the same
    // double. The seconds of an indefinite time are NaN, so its text is "nan" followed by the
    // unit.
    const struct Case {
        RationalTime duration;
        QSizeF renderSize;
        const char* text;
    } cases[] = {
        {RationalTime::zero(), {0, 0}, "duration:0.0s, renderSize:(0.0, 0.0)"},
        {RationalTime(6000, 600), {1920, 1080}, "duration:10.0s, renderSize:(1920.0, 1080.0)"},
        {RationalTime(1, 3), {640.5, 360.25}, "duration:0.3333333333333333s, renderSize:(640.5, 360.25)"},
        {RationalTime::indefinite(), {0, 0}, "duration:nans, renderSize:(0.0, 0.0)"},
    };
    for (const Case& c : cases) {
        const WFAVPlayerItemContext context{c.duration, c.renderSize};
        EXPECT_EQ(context.description(), QString::fromLatin1(c.text));
    }
}

TEST_F(WFAVPlayerTest, TheRenderSizeIsTheCoreInstructionsOwnWhenItLeads)
{
    struct Case {
        const char* name;
        MediaSize renderSize;
        std::optional<MediaSize> internalSize;
        QSizeF expected;
    };
    // In the first case the two sizes differ, 960 by 540 outside and 1920 by 1080 in the
    // instruction, so the result shows which one was taken.
    for (const Case& c : {Case{"core instruction", {960, 540}, MediaSize{1920, 1080}, QSizeF(1920, 1080)},
                          Case{"plain instruction", {960, 540}, std::nullopt, QSizeF(960, 540)}}) {
        SCOPED_TRACE(c.name);
        installItem(videoComposition(c.renderSize, c.internalSize));
        EXPECT_EQ(player.renderSize(), c.expected);
        EXPECT_EQ(player.playerItemContext().renderSize, c.expected);
    }
    // The null is passed on as the item's look and does not bring in the default argument.
    installItem(nullptr);
    EXPECT_EQ(player.renderSize(), QSizeF(0, 0)) << "no video composition";
}

TEST_F(WFAVPlayerTest, TheCurrentFrameImageIsDrawnAtTheCurrentTimeThroughTheItemsLook)
{
    auto look = videoComposition({640, 360}, MediaSize{640, 360});
    FakeMoviePlayerEngine& engine = installItem(look);
    player.seek(RationalTime(2, 1));
    // The seek has to complete before the frame is asked for, as the frame is drawn at the time
    // the engine has reached.
    engine.completeSeek(true);

    const std::optional<QImage> frame = player.currentFrameImage();
    ASSERT_TRUE(frame.has_value());
    // One picture asks for one frame. Its time and look are then compared with those of the item,
    // the look by address.
    ASSERT_EQ(composition->requests->size(), 1u);
    EXPECT_EQ(composition->requests->back().time, RationalTime(2, 1));
    EXPECT_EQ(composition->requests->back().videoComposition, look.get());
    // 2 s times 10, the value the composition paints for that time, so the picture returned is the
    // one drawn for this request.
    EXPECT_EQ(frame->pixelColor(0, 0).red(), 20);
}

TEST_F(WFAVPlayerTest, ResetDropsTheEngineAndTheNextItemGetsANewOne)
{
    FakeMoviePlayerEngine& engine = installItem();
    engine.becomeReady();
    player.startPlay();
    engine.completeSeek(true);
    ASSERT_EQ(player.rate(), 1.0F);

    // Drops the engine, so the reference taken above must not be used from here on.
    player.reset();
    EXPECT_EQ(player.rate(), 0.0F);
    EXPECT_EQ(player.currentItem(), nullptr);
    // The reset makes no engine itself; a new one comes with the next item.
    EXPECT_EQ(engines.made, 1);
    installItem();
    EXPECT_EQ(engines.made, 2);
}

// ---- time observers

TEST_F(WFAVPlayerTest, EveryObserverHearsEveryTickUntilRemoved)
{
    FakeMoviePlayerEngine& engine = installItem();
    std::vector<RationalTime> first, second;
    const QString firstKey = player.addTimeObserver([&](WFAVPlayer&, RationalTime time) { first.push_back(time); });
    const QString secondKey = player.addTimeObserver([&](WFAVPlayer&, RationalTime time) { second.push_back(time); });
    // Observers are removed by key, so two of them sharing a key could not be told apart.
    EXPECT_NE(firstKey, secondKey);

    engine.tick(RationalTime(1, 60));
    engine.tick(RationalTime(2, 60));
    EXPECT_EQ(first, (std::vector<RationalTime>{RationalTime(1, 60), RationalTime(2, 60)}));
    EXPECT_EQ(second, first);

    // Removing a key that is not registered is ignored and leaves both observers in place.
    player.removeTimeObserver(QStringLiteral("not a key"));
    EXPECT_EQ(player.timeObservers().size(), 2u);
    player.removeTimeObserver(firstKey);
    engine.tick(RationalTime(3, 60));
    // The removed observer keeps its two times while the other one goes on to three.
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 3u);
}

TEST_F(WFAVPlayerTest, AnObserverMayRemoveItselfWhileTicking)
{
    FakeMoviePlayerEngine& engine = installItem();
    int calls = 0;
    // The key is known only once addTimeObserver has returned, after the observer was made. Both
    // share this string, which is filled in before the first tick.
    auto key = std::make_shared<QString>();
    *key = player.addTimeObserver([&calls, key](WFAVPlayer& ticking, RationalTime) {
        ++calls;
        // Takes the observer out while the player is still calling its observers, so the player
        // must cope with its list changing during a tick.
        ticking.removeTimeObserver(*key);
    });
    engine.tick(RationalTime(1, 60));
    // The observer has gone by this second tick, so the count stays at 1.
    engine.tick(RationalTime(2, 60));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace corvane
