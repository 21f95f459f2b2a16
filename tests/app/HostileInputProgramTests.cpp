// The program meeting what others can leave in its folders and on the clipboard: pipes, links,
// damaged packages and a text too large for a snapshot. It neither freezes nor writes outside its
// own folders, logs each thing it leaves aside, and still quits at once when asked to.
#include "tests/app/ProgramTest.h"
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

    static std::string contentOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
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
constexpr qint64 promptQuit = 2000;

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
// in time is left out with its log line, and the program answers and quits at once.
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

    testing::X11TestInput input(display.name().toStdString());
    ASSERT_TRUE(input.ready());
    input.movePointer(640, 400);
    QThread::msleep(300);
    input.pressKey(XK_Control_L);
    input.tapKey(XK_v);
    input.releaseKey(XK_Control_L);
    input.sync();

    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && errors(first).find("pipe.png") == std::string::npos) QThread::msleep(50);
    EXPECT_NE(errors(first).find("pipe.png"), std::string::npos) << errors(first);

    const qint64 quit = terminate(first);
    EXPECT_GE(quit, 0) << "the program did not end";
    EXPECT_LE(quit, promptQuit);
}

} // namespace
} // namespace corvane
