// Exports of a recording in the built program, made as a user makes them: the toolbar's export
// button, the save panel with its export settings, the progress sheet; the files read back with
// ffprobe, the desktop notification received by a fake server on the program's session bus.
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/app/FakeDesktopServices.h"
#include "tests/support/ProbedVideo.h"
#include "tests/support/SanitizerScaled.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QDBusMessage>
#include <QProcess>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::AccessibleQuery;

// The recording: three seconds of FFmpeg's test pattern, 1280 x 720 at 30 frames a second, H.264
// in a QuickTime file, as a screen recording comes.
constexpr int recordedFrames = 90;

std::string exportedBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ExportProgramTest : public testing::DrivenProgramTest {
protected:
    static void SetUpTestSuite()
    {
        recordingFolder = new QTemporaryDir;
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=30:duration=3 "
                                    "-c:v libx264 -pix_fmt yuv420p '" +
                                    recordingFolder->filePath("recording.mov").toStdString() + "'";
        recordingMade = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete recordingFolder;
        recordingFolder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(recordingMade) << "ffmpeg made the recording";
        DrivenProgramTest::SetUp();
        if (HasFatalFailure()) return;
        // The notification server and the file manager on the program's session bus.
        ASSERT_TRUE(fake.publish(bus.connect()));
        package = writeOnlyMovieDocument(recordingFolder->filePath("recording.mov"));
        if (HasFailure()) return;
        exports = fs::path("/tmp") / ("corvexport" + std::to_string(QCoreApplication::applicationPid()));
        fs::remove_all(exports);
        fs::create_directories(exports);
        // The user's videos folder, where the first save panel opens.
        ASSERT_TRUE(QDir().mkpath(home.filePath("config")));
        std::ofstream(home.filePath("config/user-dirs.dirs").toStdString()) << "XDG_VIDEOS_DIR=\"" << exports.string() << "\"\n";
    }
    void TearDown() override
    {
        DrivenProgramTest::TearDown();
        if (!exports.empty()) fs::remove_all(exports);
    }

    // The program, started in another folder than the videos folder, where its save panel opens.
    QProcess& launchElsewhere()
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(home.path());
        QProcess& process = launch();
        QDir::setCurrent(before);
        return process;
    }

    void typeText(const std::string& text)
    {
        for (const char c : text) chord({}, std::uint32_t(static_cast<unsigned char>(c)));
    }
    // Opens a pop-up of the save panel's accessory, known by its current item (a combo box's name
    // here), and moves `steps` items down (up when negative).
    void choose(const QString& currentItem, int steps)
    {
        ASSERT_TRUE(clickOn({currentItem, "combo box", "Export snapshot"})) << currentItem.toStdString();
        QThread::msleep(400);
        for (int step = 0; step < std::abs(steps); ++step) chord({}, steps > 0 ? XK_Down : XK_Up);
        chord({}, XK_Return);
        QThread::msleep(300);
    }

    // The export button, the save panel (format, rate and size steps from QuickTime, 60 and
    // "Auto"), a name typed in the folder the panel opens on (the videos folder): the export runs
    // once the panel's button has been pressed. `beforeConfirming` runs just before.
    void startExport(const std::string& name, int formatSteps, int rateSteps, int sizeSteps,
                     const std::function<void()>& beforeConfirming = [] {})
    {
        ASSERT_TRUE(openSavePanel()) << "the save panel";
        keepScreenshot("export-save-panel");
        choose("Quicktime Movie File", formatSteps);
        choose("60", rateSteps);
        if (sizeSteps) choose("Auto", sizeSteps);
        const AccessibleQuery nameField{"", "text", "Export snapshot", true};
        ASSERT_TRUE(clickOn(nameField));
        chord({XK_Control_L}, XK_a);
        typeText(name);
        // The name field, its completion and the file list take in the name before the button.
        QThread::msleep(500);
        keepScreenshot(QString::fromStdString("export-named-" + name));
        const bool replacing = fs::exists(exports / name);
        beforeConfirming();
        ASSERT_TRUE(clickOn({"Export", "push button", "Export snapshot"}));
        // The panel asks before it replaces a file.
        if (replacing || fs::exists(exports / name)) {
            const bool confirmed = clickOn({"Yes", "push button"});
            if (!confirmed) keepScreenshot(QString::fromStdString("export-unconfirmed-" + name));
            ASSERT_TRUE(confirmed) << "the panel asks before replacing " << name;
        }
    }

    // Whether the sheet's Cancel button goes within the time.
    bool sheetCloses()
    {
        for (const QDeadlineTimer deadline(120000); !deadline.hasExpired(); QThread::msleep(200))
            if (!tree->waitFor(*application, {"Cancel", "push button"}, std::chrono::milliseconds(500))) return true;
        return false;
    }

    // Only the export's own file, at the destination.
    std::vector<std::string> exportedNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(exports)) names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    static inline QTemporaryDir* recordingFolder = nullptr;
    static inline bool recordingMade = false;
    fs::path package;
    fs::path exports;
    testing::FakeDesktop fake;
    QDBusConnection& desktop = fake.connection;
    testing::FakeNotificationServer& server = fake.server;
    testing::FakeFileManager& fileManager = fake.fileManager;
};

// Each format through the whole road: the export button, the save panel's format and rate, the
// progress sheet, then the file at the destination with the recording's size, rate and frames,
// and the notification whose action shows the file in the file manager.
TEST_F(ExportProgramTest, EachFormatReachesItsFileAndTheNotification)
{
    QProcess& process = launchElsewhere();
    ASSERT_TRUE(application);
    const struct {
        const char* name;
        int formatSteps;
        int sizeSteps; // "720p" for the two movie formats
        const char* codec;
        // The container's time base shows in it: an animated PNG's is 1/100000.
        const char* frameRate;
    } cases[] = {
        {"a.mov", 0, 1, "h264", "30/1"},
        {"b.mp4", 1, 1, "h264", "30/1"},
        {"c.gif", 2, 0, "gif", "30/1"},
        {"d.png", 3, 0, "apng", "100000/3333"},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& testCase = cases[index];
        SCOPED_TRACE(testCase.name);
        const fs::path destination = exports / testCase.name;
        startExport(testCase.name, testCase.formatSteps, -1, testCase.sizeSteps);
        for (const QDeadlineTimer deadline(180000); !deadline.hasExpired() && server.calls().size() <= index;)
            QThread::msleep(200);
        keepScreenshot(QString::fromLatin1("export-done-") + testCase.name);
        ASSERT_EQ(server.calls().size(), index + 1) << errors(process);
        const testing::NotifyCall told = server.calls().back(); // a copy: calls() gives a new list
        EXPECT_EQ(told.summary, "Exportation");
        EXPECT_EQ(told.body, "Your exported file is available.");

        const auto video = testing::probeVideo(destination);
        ASSERT_TRUE(video) << "ffprobe reads the file";
        EXPECT_EQ(video->codec, testCase.codec);
        EXPECT_EQ(video->width, 1280);
        EXPECT_EQ(video->height, 720);
        EXPECT_EQ(video->frameRate, testCase.frameRate);
        EXPECT_EQ(video->averageFrameRate, "30/1");
        EXPECT_EQ(video->frames, recordedFrames);
        EXPECT_NEAR(video->duration, 3.0, 0.1);
    }

    // The notification's action shows the last file in the file manager.
    auto invoked = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                              "ActionInvoked");
    invoked.setArguments({41u + uint(std::size(cases)) - 1, QStringLiteral("fileOpenAction")});
    ASSERT_TRUE(desktop.send(invoked));
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired() && fileManager.shown().empty();)
        QThread::msleep(100);
    ASSERT_EQ(fileManager.shown().size(), 1u);
    EXPECT_EQ(fileManager.shown().front(),
              QStringList{QUrl::fromLocalFile(QString::fromStdString((exports / "d.png").string())).toString()});
}

// Cancelled from its progress sheet, an export leaves the file that was at the destination byte
// for byte, with nothing beside it, and tells of no file: an animated PNG and both movie formats,
// each at 120 frames a second, the movies at 1080p, long enough to be cancelled.
TEST_F(ExportProgramTest, ACancelledExportLeavesTheOldFile)
{
    QProcess& process = launchElsewhere();
    ASSERT_TRUE(application);
    const std::string old("old\0picture\xff", 12);
    const struct {
        const char* name;
        int formatSteps;
        int sizeSteps;
    } cases[] = {{"e.png", 3, 0}, {"f.mov", 0, 2}, {"g.mp4", 1, 2}};
    std::vector<std::string> expected;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const fs::path destination = exports / testCase.name;
        // The old file comes once the name is typed, so that the panel's completion does not offer it.
        startExport(testCase.name, testCase.formatSteps, 1, testCase.sizeSteps,
                    [&] { std::ofstream(destination, std::ios::binary) << old; });
        ASSERT_TRUE(clickOn({"Cancel", "push button"})) << errors(process);
        keepScreenshot(QString::fromLatin1("export-cancelling-") + testCase.name);
        ASSERT_TRUE(sheetCloses());

        EXPECT_EQ(exportedBytes(destination), old);
        expected.push_back(testCase.name);
        EXPECT_EQ(exportedNames(), expected);
    }
    EXPECT_TRUE(server.calls().empty());
}

// A movie export that fails (its recording's media went missing after the document was shown)
// leaves the old file whole and tells the user which file could not be exported and why.
TEST_F(ExportProgramTest, AFailedMovieExportLeavesTheOldFileAndSaysWhy)
{
    QProcess& process = launchElsewhere();
    ASSERT_TRUE(application);
    const std::string old("old movie");
    const struct {
        const char* name;
        int formatSteps;
    } cases[] = {{"h.mov", 0}, {"i.mp4", 1}};
    std::vector<std::string> expected;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const fs::path destination = exports / testCase.name;
        startExport(testCase.name, testCase.formatSteps, 0, 0, [&] {
            std::ofstream(destination, std::ios::binary) << old;
            fs::remove_all(package / "Assets");
        });
        const QString told = QString::fromUtf8("\u201C%1\u201D could not be exported.").arg(testCase.name);
        ASSERT_TRUE(control({told, "label"})) << errors(process);
        keepScreenshot(QString::fromLatin1("export-failed-") + testCase.name);
        EXPECT_TRUE(control({"The movie's media files are missing or cannot be read (No such file or directory).", "label"}));
        ASSERT_TRUE(clickOn({"OK", "push button"}));

        EXPECT_EQ(exportedBytes(destination), old);
        expected.push_back(testCase.name);
        EXPECT_EQ(exportedNames(), expected);
    }
    EXPECT_TRUE(server.calls().empty());
}

// One SIGTERM while an export runs ends the program promptly: the window answers all along, the
// export goes, and the file that was at the destination stays whole, with nothing beside it.
TEST_F(ExportProgramTest, OneSigtermEndsTheProgramDuringAnExport)
{
    QProcess& process = launch();
    ASSERT_TRUE(application);
    const fs::path destination = exports / "f.png";
    const std::string old("old\0picture\xff", 12);
    // An animated PNG at 120 frames a second: far longer than the test.
    startExport("f.png", 3, 1, 0, [&] { std::ofstream(destination, std::ios::binary) << old; });
    ASSERT_TRUE(control({"Cancel", "push button"})) << "the progress sheet";
    keepScreenshot("export-before-sigterm");

    // Typically at once, and never held up (a loaded machine delays the odd answer).
    const auto answers = answerTimes(*tree, *application, std::chrono::milliseconds(1500));
    ASSERT_TRUE(answers) << "the window stopped answering";
    EXPECT_LE(answers->typical, testing::sanitizerScaled(std::chrono::milliseconds(100)));
    EXPECT_LE(answers->slowest, testing::sanitizerScaled(std::chrono::milliseconds(600)));

    QElapsedTimer clock;
    clock.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000)) << "one SIGTERM ends the program";
    EXPECT_LE(clock.elapsed(), testing::sanitizerScaled(std::chrono::milliseconds(2000)).count());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors(process);

    EXPECT_EQ(exportedBytes(destination), old);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exports)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"f.png"});
    EXPECT_TRUE(server.calls().empty());
}

} // namespace
} // namespace corvane
