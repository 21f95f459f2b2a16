/*
 * Drives the editor with a fake player and engine to check that the shown movie, the play state
 * and the play button stay in step. Tests that need a ready movie finish the engine's seeks by
 * hand, because a seek stays open until completeSeek() is called and the button turns on only
 * after that. The last test leaves the fakes out and counts how often the editor opens the movie
 * module.
 */
#include "Corvane/controls/WFMediaControlButton.h"
#include "Corvane/timeline/WFAVPlayerView.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/DocumentOfType.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using State = AppState::State;
using testing::makeDocument;

class PlaybackTest : public ::testing::Test {
protected:
    // Declared first because the two references below are bound from it, and members are
    // initialised in the order of their declaration.
    testing::PreviewEditor preview;
    MainViewController& editor = preview.editor;
    testing::FakePlayer& player = *preview.player;

    // A movie shown, its item ready and its first frame on screen.
    testing::FakeMoviePlayerEngine& showReadyMovie()
    {
        editor.showDocument(makeDocument(ContentType::video), false);
        testing::FakeMoviePlayerEngine* engine = player.engine();
        // An ASSERT macro cannot be used here, as it returns without a value; the exception fails
        // the test instead.
        if (!engine) throw std::runtime_error("the movie item made no engine");
        while (engine->hasOpenSeek()) engine->completeSeek(true);
        // No seek is open at this point, so one that a test finds later was not left over from
        // showing the movie.
        engine->becomeReady();
        return *engine;
    }

    void press(Qt::Key key, const QString& text)
    {
        // sendEvent() delivers the key before it returns, so the event may live on the stack and a
        // test can check the result at once.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &event);
    }
};

TEST_F(PlaybackTest, AMovieShowsItsFirstFrameAtOnce)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    ASSERT_NE(player.engine(), nullptr);
    ASSERT_EQ(player.engine()->seeks.size(), 1u);
    EXPECT_EQ(player.engine()->seeks[0].time, RationalTime::zero());
    EXPECT_TRUE(player.engine()->seeks[0].exact);
    EXPECT_EQ(player.engine()->plays, 0);
    EXPECT_EQ(editor.moviePlayerView->wfplayer(), &player);
}

TEST_F(PlaybackTest, SpacePlaysAndPausesAndThePlayButtonFollows)
{
    testing::FakeMoviePlayerEngine& engine = showReadyMovie();
    // A start time other than zero tells the seek made for playing from the first frame's seek,
    // which goes to zero.
    player.setStartPlayTime(RationalTime(3, 1));

    press(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(editor.appState().state(), State::videoPlaying);
    ASSERT_TRUE(engine.hasOpenSeek());
    EXPECT_EQ(engine.seeks.back().time, RationalTime(3, 1));
    engine.completeSeek(true);
    EXPECT_EQ(player.rate(), 1.0F);
    EXPECT_TRUE(editor.playButton->isChecked());

    press(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(player.rate(), 0.0F);
    EXPECT_FALSE(editor.playButton->isChecked());
    EXPECT_EQ(editor.appState().state(), State::edition);
}

TEST_F(PlaybackTest, ThePlayButtonAsksForPlaybackAndShowsTheRateNotTheClick)
{
    testing::FakeMoviePlayerEngine& engine = showReadyMovie();
    editor.playButton->click();
    EXPECT_FALSE(editor.playButton->isChecked()) << "the seek has not finished";
    engine.completeSeek(true);
    EXPECT_TRUE(editor.playButton->isChecked());
    editor.playButton->click();
    EXPECT_FALSE(editor.playButton->isChecked());
    EXPECT_EQ(engine.pauses, 1 + 1) << "the state's change pauses once more, which changes nothing";
}

// A still leaves the engine, and the button no longer follows the player.
TEST_F(PlaybackTest, AStillAfterAMovieDropsTheEngine)
{
    showReadyMovie();
    editor.showDocument(makeDocument(ContentType::image), false);
    EXPECT_EQ(player.engine(), nullptr);
    EXPECT_EQ(player.rateReceivers(), 0);
}

// The editor's own player opens the movie module for its engine only when a movie is shown.
TEST(PlayerEngineUseTest, AStillNeverOpensTheModuleForThePlayer)
{
    MainViewServices services = MainViewServices::standard();
    int opened = 0;
    // The counter is captured by reference; it is declared before the editor and so outlives it.
    services.openMovieModule = [&opened] {
        ++opened;
        return movieModule();
    };
    MainViewController editor(nullptr, std::move(services));
    for (const ContentType type : {ContentType::none, ContentType::text, ContentType::image})
        editor.showDocument(makeDocument(type), false);
    EXPECT_EQ(opened, 0);
    editor.showDocument(makeDocument(ContentType::video), false);
    EXPECT_EQ(opened, 2) << "once for the compositor, once for the player's engine";
}

} // namespace
} // namespace corvane
