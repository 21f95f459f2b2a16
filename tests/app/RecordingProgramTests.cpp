// The recorder of the built program, used as a user uses it: under a window manager, with a
// sound server whose null sink stands for the microphone, a new recording started from the
// sources menu, recorded through the record window and stopped, then its movie document.
#include "Corvane/documents/CorvaneDocument.h"
#include "CorvaneCore/capture/Metadata.h"
#include "tests/app/MovieFrameChecks.h"
#include "tests/app/RecordingProgramTest.h"
#include "tests/support/AudioLevel.h"
#include "tests/support/ProbedVideo.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/WindowDrawnByItsProgram.h"
#include "tests/support/WindowResponsiveness.h"
#include "tests/support/X11ClientWindows.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include <X11/keysym.h>

namespace corvane {
namespace {

using testing::RecordingProgramTest;

// The longest the window may leave a ping unanswered.
constexpr std::chrono::milliseconds longestFreezeWhileRecording = testing::sanitizerScaled(std::chrono::milliseconds(100));

// The comment's loudness, well apart on either side: the test tone reads about -21 dB on
// average, a silent source about -91 dB.
constexpr double toneFloor = -40;

// Whether the precise picker's label (right above the pointer) and loupe (right below it) show on
// the screenshot where the other has neither. Both places keep off the crosshair's lines, which
// cross the whole screen at the pointer.
bool labelAndLoupeBeside(QPoint pointer, const QImage& shown, const QImage& other)
{
    const QRect label(pointer + QPoint(4, -26), QSize(60, 22));
    const QRect loupe(pointer + QPoint(4, 4), QSize(100, 100));
    return shown.copy(label) != other.copy(label) && shown.copy(loupe) != other.copy(loupe);
}

TEST_F(RecordingProgramTest, ANewRecordingThroughTheRecordWindowBecomesAMovieDocument)
{
    testing::X11ClientWindows others(display.name().toStdString());
    ASSERT_NO_FATAL_FAILURE(showNotesAndPlayTone(others));
    // Under the record window, which shows in the middle of the screen.
    const testing::WindowDrawnByItsProgram drawn(display.name(), QRect(300, 100, 560, 600), 0x3366cc);
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    QProcess& process = *launched;

    // Screens, Windows, Record…; the record window answers Escape and Return as a dialog does.
    chooseSourceItem(3);
    ASSERT_TRUE(control({"Record", "push button"})) << "the record window" << errors(process);
    ASSERT_TRUE(becomesEnabled({"Record", "push button"})) << "the stream prepares" << errors(process);
    chord({}, XK_Escape);
    bool cancelled = false;
    for (const QDeadlineTimer deadline(10000); !cancelled && !deadline.hasExpired();)
        cancelled = !tree->waitFor(*application, {"Record", "push button"}, std::chrono::milliseconds(500));
    ASSERT_TRUE(cancelled) << "Escape closes the record window" << errors(process);
    QThread::msleep(500); // the editor comes back
    chooseSourceItem(3);
    const bool shown = bool(control({"Record", "push button"}));
    keepScreenshot("recording-0-window");
    ASSERT_TRUE(shown) << "the record window" << errors(process);
    ASSERT_TRUE(becomesEnabled({"Record", "push button"})) << "the stream prepares" << errors(process);
    const QImage withWindow = windows.screenshot();
    chord({}, XK_Return); // Record is the default button
    QThread::msleep(3000);
    keepScreenshot("recording-1-recording");
    // A screen's recording runs without the record window: the tray item stops it.
    EXPECT_FALSE(tree->waitFor(*application, {"Record", "push button"}, std::chrono::milliseconds(500)))
        << errors(process);
    const auto movie = stopFromTray(movieDocuments());
    keepScreenshot("recording-2-document");
    ASSERT_TRUE(movie) << "the take became a movie document" << errors(process);

    // The whole screen, for about as long as it was recorded (the take starts with the first
    // frame after the start), with the microphone's sound beside it.
    const auto video = mainVideoOf(*movie);
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 800);
    EXPECT_GT(video->duration, 1.5);
    EXPECT_LT(video->duration, 6.0);
    // The record window closed as the take started, and its first frame came once the window had
    // left the screen and the program under it had drawn again: it shows the desktop as the later
    // frames do (the tray at the top aside, where the stop item docks meanwhile).
    const auto file = movie->mainVideoAssetUrl->toLocalFile().toStdString();
    const QImage first = testing::decodedFrame(file, 0);
    const QImage later = testing::decodedFrame(file, 1.0);
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first.size(), later.size());
    const QRect belowTray(0, testing::TrayHost::height, first.width(), first.height() - testing::TrayHost::height);
    EXPECT_GT(testing::changedShare(later, withWindow.convertToFormat(later.format()), belowTray), 0.02)
        << "the record window made a difference to see";
    EXPECT_LT(testing::changedShare(later, first, belowTray), 0.002) << "what was left of the record window";
    ASSERT_TRUE(movie->audioCommentAssetUrl) << "the microphone was recorded";
    const auto level = commentLevelOf(*movie);
    ASSERT_TRUE(level) << "ffmpeg decodes the audio comment";
    EXPECT_GT(level->mean, toneFloor) << "the tone played into the sink, max " << level->max;
}

// The picker of the snapshot button, as its tip teaches: Option for a recording, Control for a
// precise area, its label and loupe by the pointer; the area is recorded without the record window
// and stopped from the tray, with the pointer's path and clicks in it beside the movie.
TEST_F(RecordingProgramTest, AnAreaPickedWithOptionHeldIsRecordedAtItsSize)
{
    // Something inert under the area, to take the click made while recording.
    testing::X11ClientWindows others(display.name().toStdString());
    others.make({.x = 150, .y = 150, .width = 450, .height = 350, .colour = 0x3060a0, .netName = "Drawing",
                 .wmClass = "Sketch"});
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    QProcess& process = *launched;

    ASSERT_NO_FATAL_FAILURE(startPicker(process));
    keepScreenshot("recording-area-0-picker");
    user.pressKey(XK_Alt_L);
    user.pressKey(XK_Shift_L);
    chord({}, XK_Control_L); // precise, and with Option held, a recording; Shift adds the comments
    // The precise label and the loupe follow the pointer over the frozen screen.
    const QPoint first(420, 560);
    const QPoint second(960, 260);
    user.movePointer(first.x(), first.y());
    user.sync();
    QThread::msleep(800);
    const QImage atFirst = windows.screenshot();
    keepScreenshot("recording-area-1-precise");
    user.movePointer(second.x(), second.y());
    user.sync();
    QThread::msleep(800);
    const QImage atSecond = windows.screenshot();
    EXPECT_TRUE(labelAndLoupeBeside(first, atFirst, atSecond)) << "gone when the pointer left";
    EXPECT_TRUE(labelAndLoupeBeside(second, atSecond, atFirst)) << "drawn where the pointer came";
    const QRect corner(20, 700, 80, 80);
    EXPECT_TRUE(atFirst.copy(corner) == atSecond.copy(corner)) << "the frozen screen elsewhere";

    user.drag(200, 200, 519, 439);
    user.sync();
    QThread::msleep(300); // Shift is read as the pick is handled
    user.releaseKey(XK_Shift_L);
    user.releaseKey(XK_Alt_L);
    user.sync();
    // The take starts a quarter second after the stream is prepared; the microphone joins it once
    // it gives its first sound.
    QThread::msleep(4500);
    // Over the area, then a click in it: the metadata holds them in the area's pixels, from its
    // top-left corner.
    user.movePointer(300, 280);
    user.sync();
    QThread::msleep(500);
    slowClick(360, 330);
    QThread::msleep(800);
    keepScreenshot("recording-area-2-recording");
    const auto movie = stopFromTray(movieDocuments());
    ASSERT_TRUE(movie) << "the take became a movie document" << errors(process);

    const auto video = mainVideoOf(*movie);
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    EXPECT_EQ(video->width, 320) << "the area's size, both corners inside";
    EXPECT_EQ(video->height, 240);
    EXPECT_TRUE(movie->audioCommentAssetUrl) << "Shift adds the microphone";

    const auto metadata = metadataOf(*movie);
    ASSERT_TRUE(metadata) << "the movie names a metadata file that reads back";
    const auto positions = metadata->mousePositions(
        TimeRange{RationalTime::zero(), metadata->timeRange().duration + RationalTime(1, 1)});
    const auto visited = [&](wren::Point point) {
        return std::any_of(positions.begin(), positions.end(),
                           [&](const MousePosition& position) { return position.location == point; });
    };
    EXPECT_TRUE(visited(wren::Point(100, 80)));
    EXPECT_TRUE(visited(wren::Point(160, 130)));
    // The tray's click that stops the take may be recorded too, outside the area.
    const auto& clicks = metadata->clickRanges();
    EXPECT_TRUE(std::any_of(clicks.begin(), clicks.end(), [&](const ClickRange& click) {
        const auto infos = metadata->inputInfos(click.range.start);
        return click.buttonState == 1 && infos && infos->mouseLocation == wren::Point(160, 130);
    })) << clicks.size() << " clicks";
}

// Under a window manager with no tray host, a take of an area picked for recording shows its
// stop as a small window of its own, outside the area; its button ends the take, which becomes a
// movie document.
TEST_F(RecordingProgramTest, WithoutATrayAPickedTakeIsStoppedFromItsStopWindow)
{
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    manager.emplace(display);
    ASSERT_TRUE(manager->ready());

    const QRect area(200, 200, 320, 240);
    ASSERT_NO_FATAL_FAILURE(pickAreaToRecord(process, area));

    const testing::AccessibleQuery stop{"Stop Recording", "push button"};
    const bool shown = bool(control(stop));
    keepScreenshot("recording-no-tray-0-stop-window");
    ASSERT_TRUE(shown) << "a stop control while the take runs" << errors(process);
    const auto place = placeOf(stop);
    ASSERT_TRUE(place);
    EXPECT_FALSE(place->intersects(area)) << "kept out of the take";
    QThread::msleep(2000);

    const int before = movieDocuments();
    ASSERT_TRUE(clickOn(stop)) << errors(process);
    ASSERT_TRUE(movieDocumentsReach(before + 1)) << "the take became a movie document" << errors(process);
    const auto video = mainVideoOf(movies().front());
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
}

// Record… during a take (the window brought back by a second start) starts nothing and hides
// nothing, and no box shows in the take: the take's stop window, out of the recorded area, says
// that a take runs and where it is stopped.
TEST_F(RecordingProgramTest, RecordDuringATakeKeepsTheWindowAndPointsToTheStop)
{
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    manager.emplace(display);
    ASSERT_TRUE(manager->ready());

    const QRect area(200, 200, 320, 240);
    ASSERT_NO_FATAL_FAILURE(pickAreaToRecord(process, area));
    const testing::AccessibleQuery stop{"Stop Recording", "push button"};
    ASSERT_TRUE(control(stop)) << "the take runs" << errors(process);

    const auto mainWindow = tree->find(*application, {"Corvane", "frame"});
    ASSERT_TRUE(mainWindow);
    QProcess& again = start(testing::program, {});
    ASSERT_TRUE(finishes(again)) << errors(again);
    ASSERT_TRUE(tree->waitForState(*mainWindow, testing::AccessibleState::showing)) << "the window came back";
    chooseSourceItem(2); // Screens, Record…: no other program's window to list
    const auto told = placeOf({"A recording is under way. Stop it with this button.", "label"});
    keepScreenshot("recording-during-take");
    ASSERT_TRUE(told) << errors(process);
    EXPECT_FALSE(told->intersects(area)) << "kept out of the take";
    EXPECT_FALSE(tree->waitFor(*application, {"OK", "push button"}, std::chrono::milliseconds(500))) << "no box";
    EXPECT_FALSE(tree->waitFor(*application, {"Record", "push button"}, std::chrono::milliseconds(500)));
    const auto states = tree->states(*mainWindow);
    EXPECT_TRUE(states && states->has(testing::AccessibleState::showing)) << "the main window stays";

    const int before = movieDocuments();
    ASSERT_TRUE(clickOn(stop)) << errors(process);
    ASSERT_TRUE(movieDocumentsReach(before + 1)) << "the take became a movie document" << errors(process);
}

// A window picked with Option held is recorded after the warning, cropped to its client area;
// answered with Cancel, the warning leaves everything as it was.
TEST_F(RecordingProgramTest, AWindowPickedWithOptionHeldIsRecordedAfterTheWarning)
{
    testing::X11ClientWindows others(display.name().toStdString());
    showNotesWindow(others, 700, 300);
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    QProcess& process = *launched;
    QThread::msleep(500);

    const auto pickTheWindow = [&] {
        ASSERT_NO_FATAL_FAILURE(startPicker(process));
        user.pressKey(XK_Alt_L);
        user.sync();
        QThread::msleep(300);
        user.click(850, 420); // inside the other program's window
        user.releaseKey(XK_Alt_L);
        user.sync();
    };

    const int before = movieDocuments();
    ASSERT_NO_FATAL_FAILURE(pickTheWindow());
    ASSERT_TRUE(control({"Cancel", "push button"})) << "the warning" << errors(process);
    keepScreenshot("recording-window-0-warning");
    ASSERT_TRUE(clickOn({"Cancel", "push button"}));
    QThread::msleep(1500);
    keepScreenshot("recording-window-1-cancelled");

    ASSERT_NO_FATAL_FAILURE(pickTheWindow());
    ASSERT_TRUE(clickOn({"OK", "push button"})) << "the warning" << errors(process);
    QThread::msleep(3000);
    keepScreenshot("recording-window-2-recording");
    const auto movie = stopFromTray(before);
    ASSERT_TRUE(movie) << "one take, none after Cancel" << errors(process);
    const auto video = mainVideoOf(*movie);
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    EXPECT_EQ(video->width, 300) << "the window's client area";
    EXPECT_EQ(video->height, 200);
}

// A take ended from outside, by kill -9 or by SIGTERM, is never lost: SIGTERM ends it as a stop
// does and the program goes within two seconds; at the next start, what a kill left becomes a
// document, and the user is told. No take becomes two documents, and no folder of ours stays.
TEST_F(RecordingProgramTest, ATakeEndedFromOutsideBecomesADocument)
{
    QTemporaryDir temporary;
    temporaryFolder = temporary.path();
    testing::X11ClientWindows others(display.name().toStdString());
    ASSERT_NO_FATAL_FAILURE(showNotesAndPlayTone(others));
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "kill -9" : "SIGTERM");
        const int before = movieDocuments();
        QProcess* launched = nullptr;
        ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
        QProcess& process = *launched;
        ASSERT_NO_FATAL_FAILURE(recordForAWhile(process));
        if (killed) {
            process.kill();
            ASSERT_TRUE(process.waitForFinished(5000));
            EXPECT_EQ(leftFolders().size(), 1) << "the take stays where it was written";
        } else {
            QElapsedTimer quitting;
            quitting.start();
            process.terminate();
            ASSERT_TRUE(process.waitForFinished(5000)) << errors(process);
            EXPECT_LT(quitting.elapsed(), testing::sanitizerScaled(std::chrono::milliseconds(2000)).count()) << errors(process);
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        }
        manager.reset();

        QProcess& next = launch();
        ASSERT_TRUE(application) << errors(next);
        ASSERT_TRUE(movieDocumentsReach(before + 1)) << errors(next);
        if (killed) {
            EXPECT_TRUE(control({"OK", "push button"})) << "the user is told" << errors(next);
        }
        const auto video = mainVideoOf(movies().front());
        ASSERT_TRUE(video) << "ffprobe reads the main video";
        EXPECT_GT(video->duration, 1.0);
        EXPECT_TRUE(leftFolders().isEmpty()) << leftFolders().join(", ").toStdString();
        next.terminate();
        ASSERT_TRUE(next.waitForFinished(5000));
        EXPECT_EQ(movieDocuments(), before + 1);
    }
}

// The sound server dies during a take: the user is told while the take runs, in a box that leaves
// it running, the picture is recorded to the end, and the take becomes a document with its
// picture and the sound up to the loss. The stop tells nothing more.
TEST_F(RecordingProgramTest, ASoundServerThatDiesDuringATakeIsToldAndThePictureKept)
{
    testing::X11ClientWindows others(display.name().toStdString());
    ASSERT_NO_FATAL_FAILURE(showNotesAndPlayTone(others));
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    QProcess& process = *launched;
    const int before = movieDocuments();
    ASSERT_NO_FATAL_FAILURE(recordForAWhile(process));
    ASSERT_FALSE(tree->waitFor(*application, {"OK", "push button"}, std::chrono::milliseconds(200)));

    QElapsedTimer sinceLoss;
    sinceLoss.start();
    sound.kill();
    EXPECT_TRUE(control({"OK", "push button"})) << "the user is told" << errors(process);
    EXPECT_EQ(movieDocuments(), before) << "while the take runs";
    keepScreenshot("recording-sound-lost");
    QThread::msleep(std::max<qint64>(0, 3000 - sinceLoss.elapsed())); // the picture goes on
    const auto movie = stopFromTray(before);
    ASSERT_TRUE(movie) << "the take became a movie document" << errors(process);

    const auto video = mainVideoOf(*movie);
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    ASSERT_TRUE(movie->audioCommentAssetUrl) << "the sound up to the loss";
    const auto heard = durationOf(*movie->audioCommentAssetUrl);
    ASSERT_TRUE(heard) << "ffprobe reads the sound";
    EXPECT_GT(*heard, 1.0);
    EXPECT_GT(video->duration, *heard + 2.0) << "the picture went on after the sound";
    // One box: the stop told nothing again.
    const auto boxes = tree->findAll(*application, {"OK", "push button"});
    EXPECT_EQ(boxes.size(), 1u) << errors(process);
}

// The disk that holds the takes fills during one: the take stops at the first write that fails,
// the user hears why at once, what was written becomes the document, the window answers within
// a tenth of a second all along, and the program ends on one SIGTERM. Only root may mount the
// small disk.
TEST_F(RecordingProgramTest, ATakeOnADiskThatFillsKeepsWhatWasWritten)
{
    QTemporaryDir temporary;
    temporaryFolder = temporary.path();
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=400k", "tmpfs", temporaryFolder}) != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", temporaryFolder}); });
    testing::X11ClientWindows others(display.name().toStdString());
    ASSERT_NO_FATAL_FAILURE(showNotesAndPlayTone(others));
    // No window manager: the watch of the window stands for one, as it takes the pings' answers.
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    const auto window = windows.mappedWindowOf(std::uint32_t(process.processId()));
    ASSERT_TRUE(window);
    const int before = movieDocuments();
    chooseSourceItem(2); // Screens, Record…: without a window manager no window is listed
    ASSERT_TRUE(becomesEnabled({"Record", "push button"})) << errors(process);
    ASSERT_TRUE(clickOn({"Record", "push button"})) << errors(process);
    testing::WindowResponsiveness watch(display.name().toStdString(), window->id);
    ASSERT_TRUE(watch.ready());
    // The screen keeps changing until the disk is full and the take has stopped by itself.
    for (std::uint32_t colour = 0x102030; movieDocuments() == before && process.state() == QProcess::Running &&
                                           colour < 0x102030 + 600 * 0x0a1f33;
         colour += 0x0a1f33) {
        others.make({.x = int(colour % 900), .y = int(colour % 500), .width = 300, .height = 200, .colour = colour});
        QThread::msleep(100);
    }
    ASSERT_EQ(movieDocuments(), before + 1) << "the take stopped by itself" << errors(process);
    keepScreenshot("recording-full-disk");
    const auto told = control({"OK", "push button"});
    EXPECT_TRUE(told) << "the user hears why" << errors(process);
    watch.stop();
    EXPECT_GT(watch.answers(), 10);
    EXPECT_LE(watch.longestWait(), longestFreezeWhileRecording) << "the window froze while the disk filled or the take stopped";
    const auto video = mainVideoOf(movies().front());
    ASSERT_TRUE(video) << "what was written plays";
    EXPECT_GT(video->duration, 0.4);
    const std::string log = errors(process);
    EXPECT_LT(std::ranges::count(log, '\n'), 100) << "logged once, not for every frame:\n" << log;

    QElapsedTimer quitting;
    quitting.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000)) << errors(process);
    EXPECT_LT(quitting.elapsed(), testing::sanitizerScaled(std::chrono::milliseconds(2000)).count());
}

} // namespace
} // namespace corvane
