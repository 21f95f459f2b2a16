// The recorder of the built program, used as a user uses it: under a window manager, with a
// sound server whose null sink stands for the microphone, a new recording started from the
// sources menu, recorded through the record window and stopped, then its movie document.
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/ProbedVideo.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/X11ClientWindows.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace corvane {
namespace {

// A system tray at the top right corner of the screen, where the status item's icon docks.
class TrayHost {
public:
    static constexpr int height = 24;

    ~TrayHost()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    void start(const testing::VirtualDisplay& display, int screenWidth)
    {
        width_ = screenWidth;
        process_.setProcessEnvironment(display.environment());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                  QString::number(height), "--SetDockType", "true", "--transparent", "false"});
        process_.waitForStarted(5000);
        QThread::msleep(500);
    }
    bool ready() const { return process_.state() == QProcess::Running; }
    // The first icon docks at the tray's right end.
    QPoint iconCentre() const { return {width_ - height / 2, height / 2}; }

private:
    QProcess process_;
    int width_ = 0;
};

class RecordingProgramTest : public testing::DrivenProgramTest {
protected:
    // The movies of the documents the program saved.
    std::vector<MovieContent> movies() const
    {
        const QDir folder(home.filePath("data/com.wrenfold.Corvane/Corvane Documents"));
        std::vector<MovieContent> found;
        for (const QString& name : folder.entryList({QStringLiteral("*.corvaneSnapshot")}, QDir::Dirs)) {
            CorvaneDocument document;
            document.setDocumentUrl(std::filesystem::path(folder.filePath(name).toStdString()));
            const SnapshotContent content = document.resolvedContent();
            if (const auto* movie = std::get_if<MovieContent>(&content)) found.push_back(*movie);
        }
        return found;
    }
    int movieDocuments() const { return int(movies().size()); }
    // Opens the sources menu from its button's arrow and takes its n-th item with the keys.
    void chooseSourceItem(int steps)
    {
        const auto place = placeOf({"Snapshot", "button menu", "main"});
        ASSERT_TRUE(place);
        user.click(place->right() - 4, place->center().y());
        QThread::msleep(600);
        for (int step = 0; step < steps; ++step) chord({}, XK_Down); // the first Down takes the first item
        QThread::msleep(300);
        keepScreenshot("recording-menu");
        chord({}, XK_Return);
    }

    // Whether the control comes to be enabled (a disabled button takes no click).
    bool becomesEnabled(const AccessibleQuery& query)
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(200)) {
            const auto node = control(query);
            if (!node) continue;
            const auto states = tree->states(*node);
            if (states && states->has(testing::AccessibleState::enabled)) return true;
        }
        return false;
    }

    // The program under a window manager, with the test's sound server, and the tray up before
    // it so that its item docks.
    void launchWithTray(QProcess*& process)
    {
        ASSERT_TRUE(sound.ready());
        tray.start(display, 1280);
        ASSERT_TRUE(tray.ready());
        process = &launch();
        ASSERT_TRUE(application) << errors(*process);
        manager.emplace(display);
        ASSERT_TRUE(manager->ready());
    }
    // The snapshot button's picker, its tip answered.
    void startPicker(const QProcess& process)
    {
        const auto button = placeOf({"Snapshot", "button menu", "main"});
        ASSERT_TRUE(button);
        user.click(button->left() + 8, button->center().y());
        ASSERT_TRUE(clickOn({"OK", "push button"})) << "the picker's tip" << errors(process);
        QThread::msleep(1000); // the panels cover the screen
    }
    // Stops the take from the tray item; the movie of the document it became, none when no new
    // document came.
    std::optional<MovieContent> stopFromTray(int moviesBefore)
    {
        user.click(tray.iconCentre().x(), tray.iconCentre().y());
        for (const QDeadlineTimer deadline(30000); movieDocuments() == moviesBefore && !deadline.hasExpired();)
            QThread::msleep(200);
        if (movieDocuments() != moviesBefore + 1) return std::nullopt;
        return movies().front();
    }
    static std::optional<testing::ProbedVideo> mainVideoOf(const MovieContent& movie)
    {
        if (!movie.mainVideoAssetUrl) return std::nullopt;
        return testing::probeVideo(movie.mainVideoAssetUrl->toLocalFile().toStdString());
    }

    testing::PulseAudioServer sound;
    TrayHost tray;
    std::optional<testing::TestWindowManager> manager;
};

TEST_F(RecordingProgramTest, ANewRecordingThroughTheRecordWindowBecomesAMovieDocument)
{
    testing::X11ClientWindows others(display.name().toStdString());
    others.make({.x = 900, .y = 420, .width = 300, .height = 200, .colour = 0x22aa44, .netName = "Shopping list",
                 .wmClass = "Notes"});
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    QProcess& process = *launched;

    // Screens, Windows, Record…
    chooseSourceItem(3);
    const bool shown = bool(control({"Record", "push button"}));
    keepScreenshot("recording-0-window");
    ASSERT_TRUE(shown) << "the record window" << errors(process);
    ASSERT_TRUE(becomesEnabled({"Record", "push button"})) << "the stream prepares" << errors(process);
    ASSERT_TRUE(clickOn({"Record", "push button"})) << errors(process);
    QThread::msleep(3000);
    keepScreenshot("recording-1-recording");
    // A screen's recording runs without the record window: the tray item stops it.
    EXPECT_FALSE(tree->waitFor(*application, {"Record", "push button"}, std::chrono::milliseconds(500)))
        << errors(process);
    const auto movie = stopFromTray(movieDocuments());
    keepScreenshot("recording-2-document");
    ASSERT_TRUE(movie) << "the take became a movie document" << errors(process);

    // The whole screen, for about as long as it was recorded (the take starts half a second
    // after the first frame), with the microphone's sound beside it.
    const auto video = mainVideoOf(*movie);
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 800);
    EXPECT_GT(video->duration, 1.5);
    EXPECT_LT(video->duration, 6.0);
    EXPECT_TRUE(movie->audioCommentAssetUrl) << "the microphone was recorded";
}

// The picker of the snapshot button, as its tip teaches: Option for a recording, Control for a
// precise area; the area is recorded without the record window and stopped from the tray.
TEST_F(RecordingProgramTest, AnAreaPickedWithOptionHeldIsRecordedAtItsSize)
{
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    QProcess& process = *launched;

    ASSERT_NO_FATAL_FAILURE(startPicker(process));
    keepScreenshot("recording-area-0-picker");
    user.pressKey(XK_Alt_L);
    chord({}, XK_Control_L); // precise, and with Option held, a recording
    QThread::msleep(300);
    user.drag(200, 200, 519, 439);
    user.releaseKey(XK_Alt_L);
    user.sync();
    QThread::msleep(3000); // the take starts a second after the stream is prepared
    keepScreenshot("recording-area-1-recording");
    const auto movie = stopFromTray(movieDocuments());
    ASSERT_TRUE(movie) << "the take became a movie document" << errors(process);

    const auto video = mainVideoOf(*movie);
    ASSERT_TRUE(video) << "ffprobe reads the main video";
    EXPECT_EQ(video->width, 320) << "the area's size, both corners inside";
    EXPECT_EQ(video->height, 240);
    EXPECT_FALSE(movie->audioCommentAssetUrl) << "no comments without Shift";
}

// A window picked with Option held is recorded after the warning, cropped to its client area;
// answered with Cancel, the warning leaves everything as it was.
TEST_F(RecordingProgramTest, AWindowPickedWithOptionHeldIsRecordedAfterTheWarning)
{
    testing::X11ClientWindows others(display.name().toStdString());
    others.make({.x = 700, .y = 300, .width = 300, .height = 200, .colour = 0x22aa44, .netName = "Shopping list",
                 .wmClass = "Notes"});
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
    pickTheWindow();
    ASSERT_TRUE(control({"Cancel", "push button"})) << "the warning" << errors(process);
    keepScreenshot("recording-window-0-warning");
    ASSERT_TRUE(clickOn({"Cancel", "push button"}));
    QThread::msleep(1500);
    keepScreenshot("recording-window-1-cancelled");

    pickTheWindow();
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

} // namespace
} // namespace corvane
