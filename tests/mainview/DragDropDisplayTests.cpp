#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/Preference.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include <unistd.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Set in the environments of the two programs that meet on the private X server.
constexpr const char* otherApplicationVariable = "CORVANE_DND_OTHER_APPLICATION";
constexpr const char* editorVariable = "CORVANE_DND_EDITOR";
constexpr const char* pictureVariable = "CORVANE_DND_PICTURE";
// The file in which the other application notes what was dropped on it.
constexpr const char* receiptVariable = "CORVANE_DND_RECEIPT";

// Where the two programs' windows lie on the screen.
const QRect sourcePad(20, 20, 120, 120);
const QRect dropPad(20, 200, 120, 120);
const QRect editorFrame(300, 40, 320, 320);

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The other application: a pad that drags a picture file out and a pad that reports what is
// dropped on it.
class SourcePad : public QWidget {
public:
    QString file;
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* offered = new QMimeData;
        offered->setUrls({QUrl::fromLocalFile(file)});
        drag->setMimeData(offered);
        drag->exec(Qt::CopyAction);
    }
};

class DropPad : public QWidget {
public:
    DropPad() { setAcceptDrops(true); }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* received = event->mimeData();
        const QImage picture = QImage::fromData(received->data("image/png"), "PNG");
        const QString file = received->urls().isEmpty() ? QString() : received->urls().first().toLocalFile();
        const QByteArray line = "received png=" + QByteArray(picture.isNull() ? "0" : "1") +
                                " file=" + QByteArray(QFile::exists(file) && file.endsWith(".png") ? "1" : "0");
        say(line);
        // Written whole under another name, then renamed: the editor waits for the name.
        QFile receipt(qEnvironmentVariable(receiptVariable) + ".part");
        if (receipt.open(QIODevice::WriteOnly) && receipt.write(line) == line.size() && receipt.flush()) {
            receipt.close();
            receipt.rename(qEnvironmentVariable(receiptVariable));
        }
        event->acceptProposedAction();
    }
};

TEST(DragDropDisplayChild, OtherApplication)
{
    if (qEnvironmentVariableIsEmpty(otherApplicationVariable)) GTEST_SKIP() << "run by DragAndDropUnderX11";
    SourcePad source;
    source.file = qEnvironmentVariable(pictureVariable);
    DropPad target;
    for (QWidget* pad : {static_cast<QWidget*>(&source), static_cast<QWidget*>(&target)}) {
        pad->setWindowFlags(Qt::FramelessWindowHint);
        pad->setAutoFillBackground(true);
    }
    source.setGeometry(sourcePad);
    target.setGeometry(dropPad);
    source.show();
    target.show();
    ASSERT_TRUE(testing::waitFor([&] {
        return source.windowHandle()->isExposed() && target.windowHandle()->isExposed();
    }));
    say("ready");
    // Until the test ends it: however long the editor takes on a loaded machine, its drop
    // finds the pad. A parent gone ends the wait too.
    const pid_t parent = getppid();
    testing::waitFor([&] { return getppid() != parent; }, std::numeric_limits<int>::max());
}

// Presses at `from`, moves in small steps to `to` and lets go there.
void dragWithThePointer(testing::X11TestInput& input, QPoint from, QPoint to)
{
    input.movePointer(from.x(), from.y());
    std::this_thread::sleep_for(150ms);
    input.pressButton(1);
    std::this_thread::sleep_for(100ms);
    constexpr int steps = 20;
    for (int step = 1; step <= steps; ++step) {
        std::this_thread::sleep_for(40ms);
        const QPoint point = from + (to - from) * step / steps;
        input.movePointer(point.x(), point.y());
    }
    std::this_thread::sleep_for(300ms);
    input.releaseButton(1);
}

// Runs the drag on a thread of its own while the events of this one run.
bool drag(testing::X11TestInput& input, QPoint from, QPoint to)
{
    std::atomic<bool> done = false;
    std::thread user([&] {
        dragWithThePointer(input, from, to);
        done = true;
    });
    const bool finished = testing::waitFor([&] { return done.load(); }, 60000);
    user.join();
    return finished;
}

TEST(DragDropDisplayChild, Editor)
{
    if (qEnvironmentVariableIsEmpty(editorVariable)) GTEST_SKIP() << "run by DragAndDropUnderX11";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir temporary;
    const fs::path root(temporary.path().toStdString());
    fs::create_directories(root / "Documents");
    std::vector<PresentableError> presented;
    setErrorShower([&](const PresentableError& error) { presented.push_back(error); });
    DocumentsManagerServices documents = DocumentsManagerServices::standard();
    documents.documentsFolder = [&]() -> std::expected<fs::path, AppFolderError> { return root / "Documents"; };
    DocumentsManager manager(documents);
    manager.setLastDocumentBookmark(std::nullopt);
    MainViewServices services = MainViewServices::standard();
    services.temporaryImagesFolder = [&] { return root / "Images"; };
    services.modifiers = [] { return Qt::KeyboardModifiers(); };

    {
        MainViewController editor(nullptr, services);
        editor.setWindowFlags(Qt::FramelessWindowHint);
        editor.setGeometry(editorFrame);
        editor.show();
        editor.useDocumentsManager(manager);
        ASSERT_TRUE(testing::waitFor([&] { return editor.windowHandle()->isExposed() && editor.document(); }, 60000));
        say("step: the editor shows");
        // The drag-and-drop view covers the content views.
        editor.dragDropView->setGeometry(editor.contentViews()->rect());
        editor.dragDropView->raise();
        testing::runEvents(300);
        const QPoint centre = editor.contentViews()->mapToGlobal(editor.contentViews()->rect().center());
        testing::X11TestInput input(qEnvironmentVariable("DISPLAY").toStdString());
        ASSERT_TRUE(input.ready());

        // A picture file dropped from the other application becomes a new document.
        const auto first = editor.document();
        ASSERT_TRUE(drag(input, sourcePad.center(), centre));
        ASSERT_TRUE(testing::waitFor([&] { return editor.document() != first; }, 60000)) << "the drop made nothing";
        const auto dropped = editor.document();
        EXPECT_EQ(dropped->contentData().contentType, ContentType::image);
        ASSERT_TRUE(testing::waitFor([&] { return !editor.imageView->image().isNull(); }, 60000));
        say("step: a picture dropped in");

        // The preview dragged within the editor is not taken back in.
        const std::size_t documentCount = manager.documents().size();
        ASSERT_TRUE(drag(input, centre, centre + QPoint(60, 60)));
        EXPECT_EQ(editor.document(), dropped);
        EXPECT_EQ(manager.documents().size(), documentCount);
        say("step: the preview dragged within");

        // Dragged out to the other application, with the window hidden on the way.
        ASSERT_TRUE(DefaultsStore::standard().setObject(
            std::string(rawValue(PreferenceKey::hideWindowWhileDragging)), true));
        ASSERT_TRUE(drag(input, centre, dropPad.center()));
        EXPECT_TRUE(editor.hideWindowWhileDragging()) << "the drag went beyond 25 points";
        EXPECT_TRUE(editor.isVisible()) << "the window comes back when the drag ends";
        EXPECT_EQ(editor.document(), dropped);
        // The pad reads the dropped data from this program after the drag ended here: the
        // editor serves it until the pad has it.
        EXPECT_TRUE(testing::waitFor([] { return QFile::exists(qEnvironmentVariable(receiptVariable)); }, 60000))
            << "the other application got the drop";
        say("step: dragged out");
    }
    CorvaneDocument::waitForSaves();
    QCoreApplication::processEvents();
    EXPECT_TRUE(presented.empty());
}

TEST(DragDropDisplayTest, DragAndDropUnderX11)
{
    testing::VirtualDisplay display{"800x600x24"};
    ASSERT_TRUE(display.ready());
    QTemporaryDir temporary;
    const QString picture = temporary.filePath("dropped.png");
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 20));
    ASSERT_TRUE(image.save(picture));

    const QString receipt = temporary.filePath("receipt");
    QProcess other;
    auto environment = display.environment();
    environment.insert(otherApplicationVariable, "1");
    environment.insert(pictureVariable, picture);
    environment.insert(receiptVariable, receipt);
    other.setProcessEnvironment(environment);
    other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DragDropDisplayChild.OtherApplication"});
    QByteArray said;
    ASSERT_TRUE(testing::waitFor(
        [&] {
            other.waitForReadyRead(10);
            said += other.readAllStandardOutput();
            return said.contains("ready\n");
        },
        120000))
        << said.toStdString();

    // The editor's child knows the receipt by the same variable.
    qputenv(receiptVariable, receipt.toLocal8Bit());
    const auto run = testing::runChildTestOnDisplay(display, editorVariable, "DragDropDisplayChild.Editor", 120000);
    qunsetenv(receiptVariable);
    other.kill();
    other.waitForFinished(5000);
    said += other.readAllStandardOutput();
    EXPECT_TRUE(run.passed) << run.output.toStdString();
    QFile received(receipt);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly)) << said.toStdString();
    EXPECT_EQ(received.readAll(), "received png=1 file=1") << said.toStdString();
}

} // namespace
} // namespace corvane
