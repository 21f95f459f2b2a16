// A drag in the main window, made by a user's pointer on an X server and passed through the
// application's own event path, is one undo step of the shown document; Undo and Redo go back and
// forth, and the package follows 3 s later.
#include "Corvane/app/MainWindowController.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "tests/app-launch/LaunchedApplication.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QSlider>
#include <QUndoStack>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Set in the environment of the run that shows the application on the private X server.
constexpr const char* sliderDragChildVariable = "CORVANE_SLIDER_DRAG_CHILD";

// The font size as stored in the document's package.
std::optional<double> storedFontSize(const CorvaneDocument& document)
{
    CorvaneDocument read;
    if (!read.load(*document.documentUrl())) return std::nullopt;
    return read.snapshotSettings().snapshotAttributes->textAttributes.fontSize;
}

// A user presses the slider's handle at `from`, moves right in steps while holding the button,
// and lets go; `released` is set once the server has taken the release.
void dragWithThePointer(testing::X11TestInput& input, QPoint from, std::atomic<bool>& released)
{
    input.movePointer(from.x(), from.y());
    std::this_thread::sleep_for(150ms);
    input.pressButton(1);
    for (int dx = 10; dx <= 90; dx += 10) {
        std::this_thread::sleep_for(40ms);
        input.movePointer(from.x() + dx, from.y());
    }
    std::this_thread::sleep_for(150ms);
    input.releaseButton(1);
    released = true;
}

TEST(SettingsDragUndoChild, DragsASliderOfTheMainWindow)
{
    if (qEnvironmentVariableIsEmpty(sliderDragChildVariable)) GTEST_SKIP() << "run by ASliderDragIsOneUndoStep";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    MainWindowController* controller = testing::launchedApplication().appDelegate().mainWindowController();
    ASSERT_NE(controller, nullptr);
    QMainWindow& window = *controller->window();
    ASSERT_TRUE(testing::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    MainViewController& editor = *controller->mainViewController();
    editor.createNewDocument();
    const auto document = editor.document();
    ASSERT_TRUE(testing::waitFor([&] { return storedFontSize(*document).has_value(); }));
    const double before = editor.settingsObject.textFontSize();

    // A slider on top of the main window that sets the font size, as the settings panels' sliders
    // do; outside the window's layouts, so it keeps its place.
    QSlider slider(Qt::Horizontal, &window);
    slider.setRange(10, 110);
    slider.setGeometry(300, 300, 101, 20);
    slider.setValue(10);
    QObject::connect(&slider, &QSlider::valueChanged,
                     [&](int value) { editor.settingsObject.setTextFontSize(value); });
    slider.show();
    slider.raise();
    testing::runEvents(200);

    testing::X11TestInput input(qEnvironmentVariable("DISPLAY").toStdString());
    ASSERT_TRUE(input.ready());
    std::atomic<bool> released = false;
    const QPoint handle = slider.mapToGlobal(QPoint(3, slider.height() / 2));
    std::thread user([&] { dragWithThePointer(input, handle, released); });
    const bool moved = testing::waitFor([&] { return slider.value() > 50; }, 8000);
    const int stepsDuringTheDrag = int(document->undoManager().count());
    const bool finished = testing::waitFor([&] { return released.load(); }, 8000);
    user.join();
    ASSERT_TRUE(moved && finished) << "slider at " << slider.value();
    testing::runEvents(200);
    EXPECT_EQ(stepsDuringTheDrag, 0) << "the drag was still going";
    const double dragged = editor.settingsObject.textFontSize();
    ASSERT_NE(dragged, before);
    EXPECT_EQ(document->undoManager().count(), 1) << "the whole drag is one step";

    controller->undoAction()->trigger();
    EXPECT_EQ(editor.settingsObject.textFontSize(), before);
    ASSERT_TRUE(testing::waitFor([&] { return storedFontSize(*document) == before; }, 5000))
        << "written 3 s after the Undo";
    controller->redoAction()->trigger();
    EXPECT_EQ(editor.settingsObject.textFontSize(), dragged);
    EXPECT_EQ(document->undoManager().count(), 1);
}

TEST(SettingsDragUndoTest, ASliderDragIsOneUndoStep)
{
    testing::VirtualDisplay display{"1280x800x24"};
    ASSERT_TRUE(display.ready());
    const auto run = testing::runChildTestOnDisplay(display, sliderDragChildVariable,
                                                    "SettingsDragUndoChild.DragsASliderOfTheMainWindow", 60000);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
