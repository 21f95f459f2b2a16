// The built program, started as a desktop starts it.
#include "tests/app/ProgramTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace corvane {
namespace {

using testing::ProgramTest;
using testing::program;
using testing::textUrl;

// Whether the running process ignores the signal, as the kernel tells it.
bool signalIgnored(const QProcess& process, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST_F(ProgramTest, SecondStartsHandTheirUrlsToTheFirstAndTerminationEndsCleanly)
{
    QProcess& first = start(program, {});
    ASSERT_TRUE(waitForTitle(first, "Corvane")) << errors(first);

    EXPECT_TRUE(QFileInfo(home.filePath("data/com.wrenfold.Corvane/Kernels")).isDir()) << errors(first);
    EXPECT_TRUE(QFileInfo::exists(home.filePath("data/applications/com.wrenfold.Corvane.desktop")));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("config/mimeapps.list")));

    QProcess& second = start(program, {textUrl("Hello from a second start")});
    ASSERT_TRUE(finishes(second)) << errors(second);
    EXPECT_EQ(second.exitCode(), 0) << errors(second);
    EXPECT_TRUE(waitForTextDocument(first, "Hello from a second start")) << errors(first);

    QProcess& opener = start("xdg-open", {textUrl("Über xdg-open ✓")});
    EXPECT_TRUE(finishes(opener)) << errors(opener);
    EXPECT_TRUE(waitForTextDocument(first, "Über xdg-open ✓")) << errors(first) << errors(opener);

    // Closing the window keeps the program; a start without URLs is the way back to the window.
    const auto window = windows.mappedWindowOf(std::uint32_t(first.processId()));
    ASSERT_TRUE(window);
    windows.requestClose(window->id);
    EXPECT_TRUE(waitUntilHidden(first)) << "the window is still shown";
    EXPECT_EQ(first.state(), QProcess::Running);
    QProcess& bare = start(program, {});
    ASSERT_TRUE(finishes(bare)) << errors(bare);
    EXPECT_EQ(bare.exitCode(), 0) << errors(bare);
    EXPECT_TRUE(waitForTitle(first, "Corvane")) << "the window came back";

    first.terminate();
    ASSERT_TRUE(finishes(first));
    EXPECT_EQ(first.exitCode(), 0) << errors(first);
}

// Started under nohup, the program outlives its terminal: the hang-up it was started to ignore
// stays ignored, while SIGTERM still ends it.
TEST_F(ProgramTest, AHangUpIgnoredAtTheStartStaysIgnored)
{
    QProcess& first = start(program, {textUrl("Started under nohup")}, [] { ::signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(waitForTextDocument(first, "Started under nohup")) << errors(first);
    EXPECT_TRUE(signalIgnored(first, SIGHUP));

    ::kill(pid_t(first.processId()), SIGHUP);
    // The program still takes what a later start hands it, and shows its window.
    QProcess& second = start(program, {textUrl("After the hang-up")});
    ASSERT_TRUE(finishes(second)) << errors(second);
    EXPECT_TRUE(waitForTextDocument(first, "After the hang-up")) << errors(first);
    EXPECT_TRUE(waitForTitle(first, "Corvane")) << errors(first);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(finishes(first));
    EXPECT_EQ(first.exitCode(), 0) << errors(first);
}

TEST_F(ProgramTest, WithoutASessionBusEachStartRunsAlone)
{
    busAddress = "unix:path=" + home.filePath("no-bus");

    QProcess& first = start(program, {textUrl("alone")});
    ASSERT_TRUE(waitForTextDocument(first, "alone")) << errors(first);
    EXPECT_NE(errors(first).find("without the single-instance check"), std::string::npos);

    first.terminate();
    ASSERT_TRUE(finishes(first));
    EXPECT_EQ(first.exitCode(), 0);
}

// The main window on a real display, with its toolbar drawn from the icon set. The picture is
// kept in $CORVANE_SCREENSHOT_DIR when that is set, for a look at it.
TEST_F(ProgramTest, TheMainWindowShowsItsToolbarAndEditor)
{
    QProcess& first = start(program, {textUrl("A first document")});
    ASSERT_TRUE(waitForTextDocument(first, "A first document")) << errors(first);
    ASSERT_TRUE(waitForTitle(first, "Corvane")) << errors(first);
    QThread::msleep(500);
    const QImage screen = windows.screenshot();
    ASSERT_FALSE(screen.isNull());
    if (const QByteArray folder = qgetenv("CORVANE_SCREENSHOT_DIR"); !folder.isEmpty())
        screen.save(QDir(QString::fromLocal8Bit(folder)).filePath("main-window.png"));
    // The toolbar's icons are light strokes on the dark window: the top band is not one colour.
    QSet<QRgb> toolbarColours;
    for (int x = 0; x < 400; ++x)
        for (int y = 20; y < 70; ++y) toolbarColours.insert(screen.pixel(x, y));
    EXPECT_GT(toolbarColours.size(), 8) << errors(first);
    EXPECT_TRUE(errors(first).find("cannot find image named") == std::string::npos) << errors(first);
}

// Movies are a module the program opens on first use: a program that shows a still has none of
// the media, capture and face-detection libraries mapped.
TEST_F(ProgramTest, AStillIsShownWithoutTheMovieLibraries)
{
    QProcess& first = start(program, {textUrl("A still")});
    ASSERT_TRUE(waitForTextDocument(first, "A still")) << errors(first);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"libCorvaneMovies", "libCorvanePlatformMedia", "libavcodec", "libavformat",
                                "libavdevice", "libavfilter", "libpulse", "libopencv_objdetect", "libxcb-record",
                                "libQt6Multimedia"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

} // namespace
} // namespace corvane
