// The built program as a desktop starts it: under an X server and a session bus of the test's
// own, with a home of its own. The program is observed from outside: its windows, their titles,
// the documents it writes and its exit.
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/support/PrivateDesktopEnvironment.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11Windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {
namespace {

using testing::PrivateSessionBus;
using testing::TopLevelWindow;
using testing::VirtualDisplay;
using testing::X11Windows;

const QString program = QStringLiteral(CORVANE_APP_PROGRAM);

QString textUrl(const QString& text)
{
    return "corvane:?text=" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64())));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start";
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        ASSERT_TRUE(windows.ready());
        QDir(home.path()).mkpath(".run");
        QFile::setPermissions(home.filePath(".run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        for (auto& process : processes) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(5000);
        }
    }

    QProcessEnvironment environment() const
    {
        auto environment = testing::privateDesktopEnvironment(display, busAddress, home);
        environment.insert("XDG_RUNTIME_DIR", home.filePath(".run"));
        environment.insert("CORVANE_LOG", "stderr");
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const QByteArray value = qgetenv(name); !value.isNull()) environment.insert(name, QString::fromLocal8Bit(value));
        return environment;
    }

    QProcess& start(const QString& executable, const QStringList& arguments)
    {
        auto& process = *processes.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment());
        // Into a file: the test polls the X server rather than running an event loop for pipes.
        const QString errorFile = home.filePath(QStringLiteral("stderr-%1").arg(processes.size()));
        process.setStandardErrorFile(errorFile);
        process.setProperty("errorFile", errorFile);
        process.start(executable, arguments);
        process.waitForStarted(10000);
        return process;
    }

    // Waits for a mapped window of the process whose title passes the test.
    std::optional<TopLevelWindow> waitForWindow(const QProcess& process, const std::function<bool(const std::string&)>& title)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (auto window = windows.mappedWindowOf(std::uint32_t(process.processId())); window && title(window->title))
                return window;
            QThread::msleep(50);
        }
        return std::nullopt;
    }
    std::optional<TopLevelWindow> waitForTitle(const QProcess& process, const std::string& expected)
    {
        return waitForWindow(process, [&](const std::string& title) { return title == expected; });
    }

    // Waits until the program has written a document holding the text: what an opened URL's
    // text becomes.
    bool waitForTextDocument(const QProcess& process, const QString& text) const
    {
        const QDir folder(home.filePath("data/com.wrenfold.Corvane/Corvane Documents"));
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired() && process.state() == QProcess::Running;
             QThread::msleep(50)) {
            for (const QString& name : folder.entryList({QStringLiteral("*.corvaneSnapshot")}, QDir::Dirs)) {
                CorvaneDocument document;
                document.setDocumentUrl(std::filesystem::path(folder.filePath(name).toStdString()));
                const SnapshotContent content = document.resolvedContent();
                if (const auto* held = std::get_if<QString>(&content); held && *held == text) return true;
            }
        }
        return false;
    }

    // Waits until the running process shows no window.
    bool waitUntilHidden(const QProcess& process) const
    {
        for (QDeadlineTimer deadline(20000); windows.mappedWindowOf(std::uint32_t(process.processId())); QThread::msleep(50))
            if (deadline.hasExpired()) return false;
        return true;
    }

    static bool finishes(QProcess& process)
    {
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit;
    }
    static std::string errors(const QProcess& process)
    {
        QFile file(process.property("errorFile").toString());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    VirtualDisplay display{"1280x800x24"};
    PrivateSessionBus bus;
    QString busAddress = bus.address();
    X11Windows windows{display.name().toStdString()};
    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> processes;
};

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
                                "libavdevice", "libavfilter", "libpulse", "libopencv_objdetect", "libxcb-record"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

} // namespace
} // namespace corvane
