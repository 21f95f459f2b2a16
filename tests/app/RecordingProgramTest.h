#pragma once

// The recorder of the built program, used as a user uses it: under a window manager, with a
// sound server whose null sink stands for the microphone and a tray where the status item docks.
#include "Corvane/documents/CorvaneDocument.h"
#include "CorvaneCore/capture/Metadata.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/AudioLevel.h"
#include "tests/support/ProbedVideo.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/X11ClientWindows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <optional>
#include <vector>

namespace corvane::testing {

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
    void start(const VirtualDisplay& display, int screenWidth)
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

class RecordingProgramTest : public DrivenProgramTest {
protected:
    // The movies of the documents the program saved.
    std::vector<MovieContent> movies() const
    {
        std::vector<MovieContent> found;
        forEachSavedDocument([&](CorvaneDocument& document) {
            const SnapshotContent content = document.resolvedContent();
            if (const auto* movie = std::get_if<MovieContent>(&content)) found.push_back(*movie);
        });
        return found;
    }
    int movieDocuments() const { return int(movies().size()); }
    // Opens the sources menu from its button's arrow and takes its n-th item with the keys, once
    // the menu shows: keys typed before then reach the window below, and a loaded machine takes
    // seconds to show the menu.
    void chooseSourceItem(int steps)
    {
        const auto place = placeOf({"Snapshot", "button menu", "main"});
        ASSERT_TRUE(place);
        user.click(place->right() - 4, place->center().y());
        ASSERT_TRUE(menuShows()) << "the sources menu opened";
        for (int step = 0; step < steps; ++step) chord({}, XK_Down); // the first Down takes the first item
        QThread::msleep(300);
        keepScreenshot("recording-menu");
        chord({}, XK_Return);
    }
    // Whether a menu of the program comes to show.
    bool menuShows()
    {
        for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(100)) {
            for (const AccessibleNode& window : tree->children(*application)) {
                const auto states = tree->states(window);
                if (tree->roleName(window) == "popup menu" && states && states->has(AccessibleState::showing)) return true;
            }
        }
        return false;
    }

    // Whether the control comes to be enabled (a disabled button takes no click). The stream
    // enables Record once every input has delivered, which a sanitizer build on a busy machine
    // takes long for: the wait is for that, and its bound only keeps a broken run from hanging.
    bool becomesEnabled(const AccessibleQuery& query)
    {
        for (const QDeadlineTimer deadline(120000); !deadline.hasExpired(); QThread::msleep(200)) {
            const auto node = control(query);
            if (!node) continue;
            const auto states = tree->states(*node);
            if (states && states->has(AccessibleState::enabled)) return true;
        }
        return false;
    }

    // The program under a window manager, with the test's sound server, and the tray up before
    // it so that its item docks.
    // Another program's window, which the sources menu lists before Record….
    static void showNotesWindow(X11ClientWindows& others, int x = 900, int y = 420)
    {
        others.make({.x = x, .y = y, .width = 300, .height = 200, .colour = 0x22aa44, .netName = "Shopping list",
                     .wmClass = "Notes"});
    }

    // What a take records: the notes window on the screen, and a tone the microphone hears.
    void showNotesAndPlayTone(X11ClientWindows& others)
    {
        showNotesWindow(others);
        ASSERT_TRUE(sound.playTone(440)) << sound.log().toStdString();
    }

    void launchWithTray(QProcess*& process)
    {
        ASSERT_TRUE(sound.ready());
        if (!tray.ready()) tray.start(display, 1280);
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
    // The picker's precise selection of `area`, with Option held: a take of the area.
    void pickAreaToRecord(const QProcess& process, const QRect& area)
    {
        ASSERT_NO_FATAL_FAILURE(startPicker(process));
        user.pressKey(XK_Alt_L);
        chord({}, XK_Control_L); // precise, and with Option held, a recording
        user.drag(area.left(), area.top(), area.right(), area.bottom());
        user.sync();
        QThread::msleep(300); // Option is read as the pick is handled
        user.releaseKey(XK_Alt_L);
        user.sync();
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
    static std::optional<ProbedVideo> mainVideoOf(const MovieContent& movie)
    {
        if (!movie.mainVideoAssetUrl) return std::nullopt;
        return probeVideo(movie.mainVideoAssetUrl->toLocalFile().toStdString());
    }
    static std::optional<AudioLevel> commentLevelOf(const MovieContent& movie)
    {
        if (!movie.audioCommentAssetUrl) return std::nullopt;
        return audioLevel(movie.audioCommentAssetUrl->toLocalFile().toStdString());
    }
    // The recorded input, read back and analysed as the editor does.
    static std::shared_ptr<Metadata> metadataOf(const MovieContent& movie)
    {
        if (!movie.metadataUrl) return nullptr;
        QFile file(movie.metadataUrl->toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        auto metadata = Metadata::import(file.readAll().toStdString());
        if (metadata) metadata->buildMousePath();
        return metadata;
    }
    // A press held over a few frames: the recorder samples the buttons once a frame.
    void slowClick(int x, int y)
    {
        user.movePointer(x, y);
        user.sync();
        QThread::msleep(300);
        user.pressButton(1);
        user.sync();
        QThread::msleep(300);
        user.releaseButton(1);
        user.sync();
    }

    // Starts a take of the whole screen through the record window, and lets it run.
    void recordForAWhile(const QProcess& process)
    {
        chooseSourceItem(3);
        ASSERT_TRUE(becomesEnabled({"Record", "push button"})) << "the stream prepares" << errors(process);
        ASSERT_TRUE(clickOn({"Record", "push button"})) << errors(process);
        QThread::msleep(3500); // past the start of the files and their first fragments
    }
    // Our temporary folders left in the programs' TMPDIR.
    QStringList leftFolders() const { return QDir(temporaryFolder).entryList({"wren-*"}, QDir::Dirs); }
    // Waits for the count of movie documents to reach `count`.
    bool movieDocumentsReach(int count)
    {
        for (const QDeadlineTimer deadline(30000); movieDocuments() < count && !deadline.hasExpired();) QThread::msleep(200);
        return movieDocuments() == count;
    }

    // The length of a media file's longest stream, as ffprobe reads it.
    static std::optional<double> durationOf(const QUrl& file)
    {
        QProcess ffprobe;
        ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1",
                                  file.toLocalFile()});
        if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) return std::nullopt;
        bool read = false;
        const double seconds = ffprobe.readAllStandardOutput().trimmed().toDouble(&read);
        return read ? std::optional(seconds) : std::nullopt;
    }

    PulseAudioServer sound;
    TrayHost tray;
    std::optional<TestWindowManager> manager;
};

} // namespace corvane::testing
