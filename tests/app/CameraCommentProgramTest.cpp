#include "tests/app/CameraCommentProgramTest.h"

#include "platform/capture/CameraStandIn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// The save panel's choices, as steps from what it offers first: MP4 after QuickTime, 30 frames
// a second before 60, 720p after "Auto".
constexpr int mp4Steps = 1;
constexpr int thirtyFramesSteps = -1;
constexpr int hd720Steps = 1;

} // namespace

void CameraCommentProgramTest::SetUp()
{
    ASSERT_TRUE(camera.ready()) << "the camera stand-in's writer";
    extraEnvironment.insert(cameraStandInVariable, camera.path());
    RecordingProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // The user's videos folder, where the save panel opens; its path is typed in full, in
    // characters that need no Shift.
    exports_ = fs::path("/tmp") / ("corvcamera" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(exports_);
    fs::create_directories(exports_);
    ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
    std::ofstream(home.filePath("config/user-dirs.dirs").toStdString()) << "XDG_VIDEOS_DIR=\"" << exports_.string() << "\"\n";
}

void CameraCommentProgramTest::TearDown()
{
    hidePattern();
    RecordingProgramTest::TearDown();
    if (!exports_.empty()) fs::remove_all(exports_);
}

// FFmpeg's test pattern as a picture, shown by ffplay above every other window.
bool CameraCommentProgramTest::showPattern()
{
    const QString picture = patternFolder_.filePath("pattern.png");
    const std::string make = QStringLiteral("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=%1x%2 -frames:v 1 '%3'")
                                 .arg(patternPlace.width())
                                 .arg(patternPlace.height())
                                 .arg(picture)
                                 .toStdString();
    if (!QFileInfo::exists(picture) && std::system(make.c_str()) != 0) return false;
    patternViewer_.setProcessEnvironment(display.environment());
    patternViewer_.setStandardOutputFile(QProcess::nullDevice());
    patternViewer_.setStandardErrorFile(patternFolder_.filePath("viewer.log"));
    patternViewer_.start("ffplay", {"-v", "error", "-an", "-noborder", "-alwaysontop", "-left",
                                    QString::number(patternPlace.left()), "-top", QString::number(patternPlace.top()), "-x",
                                    QString::number(patternPlace.width()), "-y", QString::number(patternPlace.height()),
                                    "-window_title", "Pattern", picture});
    if (!patternViewer_.waitForStarted(5000)) return false;
    // Up once the screen shows the pattern's black bar at its left.
    for (const QDeadlineTimer deadline(15000); !deadline.hasExpired(); QThread::msleep(100)) {
        const QImage screen = windows.screenshot();
        if (!screen.isNull() && screen.pixel(patternPlace.left() + 20, patternPlace.center().y()) == qRgb(0, 0, 0) &&
            screen.pixel(patternPlace.right() - 20, patternPlace.center().y()) == qRgb(255, 255, 255))
            return true;
    }
    return false;
}

void CameraCommentProgramTest::hidePattern()
{
    if (patternViewer_.state() == QProcess::NotRunning) return;
    patternViewer_.kill();
    patternViewer_.waitForFinished(5000);
}

std::optional<CameraCommentProgramTest::Recording>
CameraCommentProgramTest::recordWithCameraComment(const QProcess& process, std::chrono::milliseconds length,
                                                  std::optional<QPoint> pointer)
{
    const int before = movieDocuments();
    // Screens, Record… (no other program's window is listed): the record window, with the
    // camera and the microphone.
    chooseSourceItem(2);
    if (!becomesEnabled({"Record", "push button"})) {
        ADD_FAILURE() << "the stream prepares" << errors(process);
        return std::nullopt;
    }
    if (!control({"Camera preview"})) {
        ADD_FAILURE() << "the record window shows the camera" << errors(process);
        return std::nullopt;
    }
    keepScreenshot("camera-comment-0-window");
    // The pattern comes first, so that the take shows it from its start; it covers the record
    // window, whose button is pressed through its action.
    if (!showPattern()) {
        ADD_FAILURE() << "ffplay shows the pattern";
        return std::nullopt;
    }
    if (pointer) user.movePointer(pointer->x(), pointer->y());
    if (const auto pressed = act({"Record", "push button"}, "Press"); !pressed) {
        ADD_FAILURE() << "Record pressed: " << pressed.message() << errors(process);
        return std::nullopt;
    }
    QElapsedTimer take;
    take.start();
    for (int stir = 0; pointer && take.elapsed() < length.count(); ++stir) {
        QThread::msleep(250);
        user.movePointer(pointer->x() + stir % 2, pointer->y());
        user.sync();
    }
    QThread::msleep(std::max<qint64>(0, length.count() - take.elapsed()));
    keepScreenshot("camera-comment-1-recording");
    const auto movie = stopFromTray(before);
    hidePattern();
    if (!movie) {
        ADD_FAILURE() << "the take became a movie document" << errors(process);
        return std::nullopt;
    }
    std::optional<Recording> recording;
    forEachSavedDocument([&](CorvaneDocument& document) {
        const SnapshotContent content = document.resolvedContent();
        if (const auto* held = std::get_if<MovieContent>(&content); held && held->mainVideoAssetUrl == movie->mainVideoAssetUrl)
            recording = Recording{document.documentUrl().value_or(fs::path()), *held};
    });
    return recording;
}

void CameraCommentProgramTest::typeText(const std::string& text)
{
    for (const char c : text) chord({}, std::uint32_t(static_cast<unsigned char>(c)));
}

// Opens a pop-up of the save panel's accessory, known by its current item, and moves `steps`
// items down (up when negative).
void CameraCommentProgramTest::choose(const QString& currentItem, int steps)
{
    if (!clickOn({currentItem, "combo box", "Export snapshot"})) return;
    QThread::msleep(700);
    for (int step = 0; step < std::abs(steps); ++step) chord({}, steps > 0 ? XK_Down : XK_Up);
    chord({}, XK_Return);
    QThread::msleep(300);
}

// The save panel opened, its settings chosen and the path typed, then confirmed. Under load a
// pop-up may open after the keys meant for it: what the pop-ups show is checked, and a panel
// that shows anything else is cancelled.
bool CameraCommentProgramTest::fillSavePanel(const fs::path& destination)
{
    if (!openSavePanel()) return false;
    choose("Quicktime Movie File", mp4Steps);
    choose("60", thirtyFramesSteps);
    choose("Auto", hd720Steps);
    const bool chosen = tree->find(*application, {"MP4 Movie File", "combo box", "Export snapshot"}) &&
                        tree->find(*application, {"30", "combo box", "Export snapshot"}) &&
                        tree->find(*application, {"720p", "combo box", "Export snapshot"});
    if (!chosen || !clickOn({"", "text", "Export snapshot", true})) {
        keepScreenshot("camera-comment-2-export-unchosen");
        clickOn({"Cancel", "push button", "Export snapshot"});
        QThread::msleep(1000);
        return false;
    }
    QThread::msleep(300);
    // The proposed name is erased key by key on both sides of the caret, wherever the click put it.
    for (int key = 0; key < 80; ++key) {
        user.tapKey(XK_BackSpace);
        user.tapKey(XK_Delete);
    }
    typeText(destination.string());
    QThread::msleep(500); // the name field and its completion take the name in before the button
    keepScreenshot("camera-comment-2-export-named");
    return clickOn({"Export", "push button", "Export snapshot"});
}

std::optional<fs::path> CameraCommentProgramTest::exportMovie(const QProcess& process, const std::string& name)
{
    const fs::path destination = exports_ / name;
    for (int attempt = 0; attempt < 3 && process.state() == QProcess::Running; ++attempt) {
        if (!fillSavePanel(destination)) continue;
        // Written under another name and moved into place once whole; a name the panel refuses
        // is told in a box.
        for (const QDeadlineTimer deadline(180000); !deadline.hasExpired() && process.state() == QProcess::Running;
             QThread::msleep(200)) {
            if (fs::exists(destination)) return destination;
            if (tree->find(*application, {"OK", "push button"})) {
                keepScreenshot("camera-comment-3-export-refused");
                clickOn({"OK", "push button"});
                clickOn({"Cancel", "push button", "Export snapshot"});
                QThread::msleep(1000);
                break;
            }
        }
    }
    keepScreenshot("camera-comment-3-export-unwritten");
    ADD_FAILURE() << "the export was written" << errors(process);
    return std::nullopt;
}

} // namespace corvane::testing
