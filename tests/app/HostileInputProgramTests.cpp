// The program meeting what others can leave in its folders and on the clipboard: pipes, links,
// damaged packages and a text too large for a snapshot. It neither freezes nor writes outside its
// own folders, logs each thing it leaves aside, and still quits at once when asked to.
#include "tests/app/ProgramTest.h"
#include "tests/support/HangingClipboardOwner.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/X11TestInput.h"

#include "platform/system/X11Clipboard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <X11/keysym.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::program;

class HostileInputProgramTest : public testing::ProgramTest {
protected:
    fs::path documentsFolder() const
    {
        return fs::path(home.filePath("data/com.wrenfold.Corvane/Corvane Documents").toStdString());
    }

    // A whole package holding the text, written as the program writes its own.
    fs::path writePackage(const fs::path& folder, const std::string& name, const QString& text)
    {
        fs::create_directories(folder);
        CorvaneDocument document;
        document.setText(text);
        const fs::path url = folder / (name + ".corvaneSnapshot");
        EXPECT_TRUE(document.save(url).has_value()) << url;
        return url;
    }

    // The documents' packages on disk.
    int documentCount() const
    {
        const QDir folder(QString::fromStdString(documentsFolder().string()));
        return int(folder.entryList({QStringLiteral("*.corvaneSnapshot")}, QDir::Dirs).size());
    }
    // The count once the program's start has settled: the same for a second.
    int settledDocumentCount() const
    {
        int count = documentCount();
        for (QDeadlineTimer deadline(10000), still(1000); !deadline.hasExpired() && !still.hasExpired(); QThread::msleep(100))
            if (const int now = documentCount(); now != count) {
                count = now;
                still.setRemainingTime(1000);
            }
        return count;
    }

    static std::string contentOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Control-V over the main window.
    static void paste(testing::X11TestInput& input)
    {
        input.movePointer(640, 400);
        QThread::msleep(300);
        input.pressKey(XK_Control_L);
        input.tapKey(XK_v);
        input.releaseKey(XK_Control_L);
        input.sync();
    }

    bool waitForLog(const QProcess& process, const std::string& text) const
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(50))
            if (errors(process).find(text) != std::string::npos) return true;
        return false;
    }

    // Asks the program to end and measures how long it takes.
    qint64 terminate(QProcess& process)
    {
        QElapsedTimer clock;
        clock.start();
        process.terminate();
        if (!process.waitForFinished(10000)) return -1;
        return clock.elapsed();
    }
};

// How long the program may take to end once told: it is never blocked in a read or a render.
const qint64 promptQuit = testing::sanitizerScaled(std::chrono::milliseconds(2000)).count();

TEST_F(HostileInputProgramTest, PipesLinksDamageAndHugeTextInTheFoldersFreezeNothingAndWriteNothingOutside)
{
    const fs::path folder = documentsFolder();
    const fs::path outside = fs::path(home.path().toStdString()) / "elsewhere";
    fs::create_directories(outside);

    // A pipe where the thumbnail should be.
    const fs::path piped = writePackage(folder, "00000000-0000-4000-8000-00000000000A", "piped");
    fs::remove(piped / "thumbnail.png");
    ASSERT_EQ(::mkfifo((piped / "thumbnail.png").c_str(), 0600), 0);
    // A thumbnail that is a link to a file of the user's.
    const fs::path precious = outside / "precious.txt";
    std::ofstream(precious) << "the user's own words";
    const fs::path linked = writePackage(folder, "00000000-0000-4000-8000-00000000000B", "linked thumbnail");
    fs::remove(linked / "thumbnail.png");
    fs::create_symlink(precious, linked / "thumbnail.png");
    // A package that is a link to a package outside the documents folder.
    const fs::path away = writePackage(outside, "away", "a package elsewhere");
    fs::remove(away / "thumbnail.png");
    fs::create_directory_symlink(away, folder / "00000000-0000-4000-8000-00000000000C.corvaneSnapshot");
    // Damaged settings.
    const fs::path damaged = writePackage(folder, "00000000-0000-4000-8000-00000000000D", "damaged");
    std::ofstream(damaged / "snapshotSettings.json", std::ios::trunc) << "<plist><dict><key>name</key><integer>";
    // The newest, shown first: a text whose snapshot no canvas could hold.
    QThread::msleep(20);
    const fs::path huge = writePackage(folder, "00000000-0000-4000-8000-00000000000E",
                                       QString(QStringLiteral("x = 1;\n")).repeated(8 << 20));
    // The defaults file is a pipe.
    fs::create_directories(fs::path(home.filePath("config/com.wrenfold.Corvane").toStdString()));
    ASSERT_EQ(::mkfifo(home.filePath("config/com.wrenfold.Corvane/defaults.json").toLocal8Bit().constData(), 0600), 0);

    QProcess& first = start(program, {});
    ASSERT_TRUE(waitForTitle(first, "Corvane")) << errors(first);
    // Time to list, show the newest and render the thumbnails: the newest's refusal is the last
    // word, however slow the machine.
    QThread::msleep(2000);
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && first.state() == QProcess::Running;
         QThread::msleep(100))
        if (errors(first).find("at most 268435456 pixels can be rendered") != std::string::npos) break;
    ASSERT_EQ(first.state(), QProcess::Running) << errors(first);

    // The newest document shows why it has no preview; kept in $CORVANE_SCREENSHOT_DIR for a look.
    keepScreenshot("hostile-documents");
    const std::string log = errors(first);
    EXPECT_NE(log.find("00000000-0000-4000-8000-00000000000A"), std::string::npos) << log;
    EXPECT_NE(log.find("00000000-0000-4000-8000-00000000000D"), std::string::npos) << log;
    EXPECT_NE(log.find("at most 268435456 pixels can be rendered"), std::string::npos) << log;
    EXPECT_NE(log.find("defaults.json"), std::string::npos) << log;
    EXPECT_EQ(contentOf(precious), "the user's own words");
    EXPECT_FALSE(fs::exists(away / "thumbnail.png"));

    const qint64 quit = terminate(first);
    EXPECT_GE(quit, 0) << "the program did not end";
    EXPECT_LE(quit, promptQuit);
    EXPECT_EQ(first.exitCode(), 0) << errors(first);
}

// NaN in the annotations and overlay shapes of the document shown at the start, and a text of
// megabytes in one of its annotations: what no file could store again or no window could lay out
// in time is left out with its log line, the user is told in a box beside the window, and the
// program answers and quits at once.
TEST_F(HostileInputProgramTest, NumbersThatAreNotFiniteAndHugeAnnotationTextsAreLeftOutAtTheStart)
{
    const fs::path folder = documentsFolder();
    fs::create_directories(folder);
    const fs::path package = folder / "00000000-0000-4000-8000-0000000000F2.corvaneSnapshot";
    {
        QImage picture(120, 90, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkGreen);
        SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
        SnapshotAttributes& look = *settings.snapshotAttributes;
        look.annotationsAttributes.hasAnnotations = true;
        AnnotationAttributes rectangle;
        rectangle.type = AnnotationType::rectangle;
        rectangle.values = {0.1, 0.2, 0.3, 0.4375};
        AnnotationAttributes label;
        label.type = AnnotationType::text;
        label.values = {0.5, 0.5};
        label.text = std::string(std::size_t(10) << 20, 'x');
        look.annotationsAttributes.annotations = {rectangle, label};
        look.drawOverlay = true;
        look.overlayAttributes.image = Image(picture);
        look.overlayAttributes.outerShape = OverlayShape(wren::Rect(0, 0, 120, 90));
        look.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(10, 10, 90.625, 60))};
        CorvaneDocument document;
        document.setImage(picture);
        document.setSnapshotSettings(settings);
        ASSERT_TRUE(document.save(package));
    }
    std::string file = contentOf(package / "snapshotSettings.json");
    for (const std::string marked : {"0.4375", "100.625"}) {
        const std::string real = "<real>" + marked + "</real>";
        const auto at = file.find(real);
        ASSERT_NE(at, std::string::npos) << marked;
        file.replace(at, real.size(), "<real>nan</real>");
    }
    std::ofstream(package / "snapshotSettings.json", std::ios::trunc | std::ios::binary) << file;

    QProcess& first = start(program, {});
    ASSERT_TRUE(waitForTitle(first, "Corvane")) << errors(first);
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && first.state() == QProcess::Running; QThread::msleep(100))
        if (errors(first).find("overlay inner shape(s) left out") != std::string::npos) break;
    ASSERT_EQ(first.state(), QProcess::Running) << errors(first);
    const std::string log = errors(first);
    EXPECT_NE(log.find("annotation 0 (rectangle) left out"), std::string::npos) << log;
    EXPECT_NE(log.find("characters is longer than"), std::string::npos) << log;
    EXPECT_NE(log.find("1 overlay inner shape(s) left out"), std::string::npos) << log;
    const auto shownWindows = [&] {
        return std::ranges::count_if(windows.topLevelWindows(), [&](const auto& window) {
            return window.mapped && window.pid == std::uint32_t(first.processId());
        });
    };
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && shownWindows() < 2; QThread::msleep(100)) {
    }
    EXPECT_EQ(shownWindows(), 2) << "the window, and the box that tells what was left out";
    QThread::msleep(500); // the box painted, for the screenshot
    keepScreenshot("hostile-not-finite");

    const qint64 quit = terminate(first);
    EXPECT_GE(quit, 0) << "the program did not end";
    EXPECT_LE(quit, promptQuit);
    EXPECT_EQ(first.exitCode(), 0) << errors(first);
}

// Pasting a list of files that names a pipe: the paste is refused and said so, and the program
// answers and quits as before.
TEST_F(HostileInputProgramTest, PastingAPipeIsRefusedWithoutFreezing)
{
    const QString pipe = home.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    QProcess& first = start(program, {});
    const auto window = waitForTitle(first, "Corvane");
    ASSERT_TRUE(window) << errors(first);
    auto clipboard = X11Clipboard::open(display.name().toStdString());
    ASSERT_TRUE(clipboard);
    ASSERT_TRUE(clipboard->publish(QUrl::fromLocalFile(pipe).toEncoded() + "\r\n", "text/uri-list"));
    const int documents = settledDocumentCount();

    testing::X11TestInput input(display.name().toStdString());
    ASSERT_TRUE(input.ready());
    paste(input);

    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && errors(first).find("pipe.png") == std::string::npos) QThread::msleep(50);
    EXPECT_NE(errors(first).find("pipe.png"), std::string::npos) << errors(first);

    const qint64 quit = terminate(first);
    EXPECT_GE(quit, 0) << "the program did not end";
    EXPECT_LE(quit, promptQuit);
    EXPECT_EQ(documentCount(), documents) << "the refused paste made a document";
}

// A clipboard owner that never answers, or answers with its types and never with their content: a
// paste gives up after two seconds and says so, the window answers all along, and one SIGTERM
// ends the program promptly, whether the message is up or the read still waits.
TEST_F(HostileInputProgramTest, AClipboardOwnerThatNeverAnswersFreezesNothing)
{
    using Answers = testing::HangingClipboardOwner::Answers;
    const struct {
        const char* name;
        Answers answers;
        bool quitWhileReading;
    } cases[] = {
        {"silent owner", Answers::nothing, false},
        {"owner of types only", Answers::typesOnly, false},
        {"quit while the read waits", Answers::nothing, true},
    };
    // What holding up the GUI thread would mean to a user; a read on it would hold it for seconds,
    // while a loaded machine delays the odd answer of a free one by some hundred milliseconds.
    const auto promptAnswer = testing::sanitizerScaled(std::chrono::milliseconds(100));
    const auto heldUp = testing::sanitizerScaled(std::chrono::milliseconds(600));
    ASSERT_TRUE(startAccessibility().ready()) << accessibility->log().toStdString();
    const testing::AccessibleTree tree(*accessibility);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QProcess& process = start(program, {});
        const auto window = waitForTitle(process, "Corvane");
        ASSERT_TRUE(window) << errors(process);
        const auto application = tree.waitForApplication(process.processId());
        ASSERT_TRUE(application) << errors(process);
        testing::HangingClipboardOwner owner(display.name().toStdString(), testCase.answers);
        ASSERT_TRUE(owner.owns());
        const int documents = settledDocumentCount();
        testing::X11TestInput input(display.name().toStdString());
        ASSERT_TRUE(input.ready());
        // Once the program has settled after its start, it answers at once.
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(100))
            if (const auto answered = answerTimes(tree, *application, std::chrono::milliseconds(1));
                answered && answered->slowest < promptAnswer)
                break;

        paste(input);
        for (const QDeadlineTimer deadline(10000); !deadline.hasExpired() && owner.typeRequests() == 0;) QThread::msleep(10);
        ASSERT_GT(owner.typeRequests(), 0) << errors(process);

        if (testCase.quitWhileReading) {
            const qint64 quit = terminate(process);
            EXPECT_GE(quit, 0) << "the program did not end";
            EXPECT_LE(quit, promptQuit);
            EXPECT_EQ(process.exitCode(), 0) << errors(process);
            EXPECT_EQ(documentCount(), documents) << "a paste that was never read made a document";
            continue;
        }
        // The read's two seconds and a little more, asked throughout.
        const auto answers = answerTimes(tree, *application, std::chrono::milliseconds(2500));
        ASSERT_TRUE(answers) << "the window stopped answering";
        EXPECT_LE(answers->typical, promptAnswer);
        EXPECT_LE(answers->slowest, heldUp) << "typically " << answers->typical.count() << " ms";
        EXPECT_TRUE(waitForLog(process, "The clipboard could not be read.")) << errors(process);
        EXPECT_NE(errors(process).find("did not answer in time"), std::string::npos) << errors(process);
        EXPECT_EQ(owner.typeRequests(), 1) << "the types are asked for once";
        EXPECT_EQ(owner.contentRequests(), testCase.answers == Answers::typesOnly ? 1 : 0);
        keepScreenshot(QStringLiteral("hanging-clipboard-owner"));

        // The message is up, in its own loop.
        const qint64 quit = terminate(process);
        EXPECT_GE(quit, 0) << "the program did not end";
        EXPECT_LE(quit, promptQuit);
        EXPECT_EQ(process.exitCode(), 0) << errors(process);
        EXPECT_EQ(documentCount(), documents) << "a paste that was never read made a document";
    }
}

} // namespace
} // namespace corvane
