// A still leaves the built program as a file: its preview dragged into a folder of a file manager.
// A window of the test's own stands in for the file manager: like one, it takes only the file
// URLs of a drop (text/uri-list) and copies each file into its folder.
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/EventLoopWait.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Set in the environment of the stand-in file manager: the folder it shows.
constexpr const char* folderWindowVariable = "CORVANE_TEST_FOLDER_WINDOW";
// Where its window lies: over the lower left of the program's window, away from the preview's middle.
const QRect folderFrame(20, 560, 240, 200);

void tell(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

class FolderWindow : public QWidget {
public:
    explicit FolderWindow(QString folder) : folder_(std::move(folder)) { setAcceptDrops(true); }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat("text/uri-list")) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        for (const QUrl& url : event->mimeData()->urls()) {
            const QFileInfo file(url.toLocalFile());
            const bool copied = url.isLocalFile() && QFile::copy(file.filePath(), folder_ + '/' + file.fileName());
            tell((copied ? "copied " : "refused ") + url.toEncoded());
        }
        event->acceptProposedAction();
    }

private:
    QString folder_;
};

TEST(DragOutProgramChild, FolderWindow)
{
    if (qEnvironmentVariableIsEmpty(folderWindowVariable)) GTEST_SKIP() << "run by AStillDraggedIntoAFolderBecomesAPngFile";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    FolderWindow window(qEnvironmentVariable(folderWindowVariable));
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAutoFillBackground(true);
    window.setGeometry(folderFrame);
    window.show();
    ASSERT_TRUE(testing::waitFor([&] { return window.windowHandle()->isExposed(); }));
    tell("ready");
    testing::runEvents(120000); // until the test ends it
}

class DragOutProgramTest : public testing::DrivenProgramTest {
protected:
    // The stand-in file manager, on the program's display; said is what it has told so far.
    bool startFolderWindow(const QString& folder)
    {
        auto environment = display.environment();
        environment.insert(folderWindowVariable, folder);
        folderWindow.setProcessEnvironment(environment);
        folderWindow.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DragOutProgramChild.FolderWindow"});
        return hears("ready\n", 20000);
    }
    bool hears(const QByteArray& text, int timeoutMs)
    {
        return testing::waitFor(
            [&] {
                folderWindow.waitForReadyRead(10);
                said += folderWindow.readAllStandardOutput();
                return said.contains(text);
            },
            timeoutMs);
    }
    void TearDown() override
    {
        folderWindow.kill();
        folderWindow.waitForFinished(5000);
        DrivenProgramTest::TearDown();
    }

    QProcess folderWindow;
    QByteArray said;
};

// The preview pressed, dragged and let go over a folder: the folder holds a PNG of the still,
// named for a snapshot, and the program goes on showing the same document.
TEST_F(DragOutProgramTest, AStillDraggedIntoAFolderBecomesAPngFile)
{
    QProcess& running = launch({testing::textUrl("print(\"dragged out\")")});
    ASSERT_TRUE(application) << errors(running);
    const QTemporaryDir folder;
    ASSERT_TRUE(startFolderWindow(folder.path())) << said.toStdString();
    const QImage shown = settledPreview();
    ASSERT_FALSE(shown.isNull()) << errors(running);
    const auto preview = placeOf({"Preview"});
    ASSERT_TRUE(preview);
    const QPoint from = preview->center();
    ASSERT_FALSE(folderFrame.contains(from)) << "the folder leaves the preview's middle free";
    const QPoint to = folderFrame.center();
    user.drag(from.x(), from.y(), to.x(), to.y(), 25, 40ms);
    ASSERT_TRUE(hears("copied file://", 20000)) << said.toStdString() << errors(running);

    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files.front().endsWith(".png")) << files.front().toStdString();
    EXPECT_TRUE(files.front().contains("Snapshot")) << files.front().toStdString();
    QFile file(QDir(folder.path()).filePath(files.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage still = QImage::fromData(bytes, "PNG");
    ASSERT_FALSE(still.isNull());
    // The still as the preview shows it, at its own size in the middle of the preview.
    QRect placed(QPoint(), still.size());
    placed.moveCenter(QRect(QPoint(), shown.size()).center());
    const QImage seen = shown.copy(placed).convertToFormat(QImage::Format_RGB32);
    // Where the still is clear, the preview's own background shows through.
    QImage expected(still.size(), QImage::Format_RGB32);
    expected.fill(shown.pixelColor(0, 0));
    QPainter(&expected).drawImage(0, 0, still);
    int differing = 0;
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x) {
            const QColor a = expected.pixelColor(x, y), b = seen.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    EXPECT_LT(differing, still.width() * still.height() / 50) << still.width() << "x" << still.height();
    EXPECT_EQ(settledPreview(), shown) << "the drag changed nothing in the program";
}

// Alt first pressed after the button, as where the window manager takes Alt with a press to move
// the window, still makes the dragged file a JPEG: the keys are read as the drag starts.
TEST_F(DragOutProgramTest, AltPressedAfterTheButtonDragsOutAJpeg)
{
    QProcess& running = launch({testing::textUrl("print(\"dragged out\")")});
    ASSERT_TRUE(application) << errors(running);
    const QTemporaryDir folder;
    ASSERT_TRUE(startFolderWindow(folder.path())) << said.toStdString();
    ASSERT_FALSE(settledPreview().isNull()) << errors(running);
    const auto preview = placeOf({"Preview"});
    ASSERT_TRUE(preview);
    const QPoint from = preview->center(), to = folderFrame.center();
    user.movePointer(from.x(), from.y());
    user.pressButton(1);
    user.sync();
    user.pressKey(XK_Alt_L);
    user.sync();
    for (int step = 1; step <= 25; ++step) {
        QThread::msleep(40);
        user.movePointer(from.x() + (to.x() - from.x()) * step / 25, from.y() + (to.y() - from.y()) * step / 25);
    }
    QThread::msleep(150);
    user.releaseButton(1);
    user.releaseKey(XK_Alt_L);
    user.sync();
    ASSERT_TRUE(hears("copied file://", 20000)) << said.toStdString() << errors(running);

    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files.front().endsWith(".jpeg")) << files.front().toStdString();
    QFile file(QDir(folder.path()).filePath(files.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3) == QByteArray("\xff\xd8\xff")) << "JPEG bytes";
}

} // namespace
} // namespace corvane
