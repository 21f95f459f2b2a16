/*
 * Checks, with real X11 input, that a knob dragged away from the row leaves the bound gradient
 * too. The second test starts a virtual display and runs the first by name in a child process,
 * with an environment variable that lets it run; in an ordinary run the first skips itself. In the
 * child, one thread plays the user while the test's own thread runs the event loop.
 */
#include "Corvane/controls/GradientEditorView.h"
#include "Corvane/controls/ValueBinding.h"
#include "tests/app/GradientTarget.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11TestInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Set in the environment of the run that shows the editor on the private X server.
constexpr const char* dragChildVariable = "CORVANE_GRADIENT_DRAG_CHILD";

using DragTarget = testing::GradientTarget;

// Runs in a test program of its own on the X server: a user presses the knob at 0.66, drags it
// far below the row through the desktop's drag and drop and lets go.
TEST(GradientEditorDragChild, DragsAKnobOutOfTheRow)
{
    if (qEnvironmentVariableIsEmpty(dragChildVariable)) GTEST_SKIP() << "run by DragsAKnobOutUnderX11";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    DragTarget target;
    GradientEditorView editor;
    bindValue(editor, GradientEditorView::gradientValuesBinding, target, "gradient");
    editor.setWindowFlags(Qt::FramelessWindowHint);
    editor.setGeometry(100, 100, 300, 120);
    editor.show();
    // isVisible() is asked first, so windowHandle() is used only once the widget is shown.
    ASSERT_TRUE(testing::waitFor([&] { return editor.isVisible() && editor.windowHandle()->isExposed(); }));
    testing::runEvents(200);
    KnobsView& row = *editor.knobsView();
    ASSERT_EQ(row.knobs().size(), 4u);
    const QPoint knob = row.mapToGlobal(QPoint(int(row.width() * 0.66), 7));

    testing::X11TestInput input(qEnvironmentVariable("DISPLAY").toStdString());
    ASSERT_TRUE(input.ready());
    // Written by the user thread and read by the waiting one, hence atomic.
    std::atomic<bool> done = false;
    std::thread user([&] {
        input.movePointer(knob.x(), knob.y());
        std::this_thread::sleep_for(150ms);
        input.pressButton(1);
        // The pointer sinks in steps, as a hand would move it, from 3 to 130 below the knob.
        for (int dy : {3, 10, 25, 45, 70, 100, 130}) {
            std::this_thread::sleep_for(100ms);
            input.movePointer(knob.x(), knob.y() + dy);
        }
        std::this_thread::sleep_for(200ms);
        input.releaseButton(1);
        done = true;
    });
    // The user needs about 150 + 7 x 100 + 200 = 1050 ms. The wait also asks for the release, so a
    // knob that goes early does not end it.
    const bool finished = testing::waitFor([&] { return done.load() && row.knobs().size() == 3; }, 8000);
    // Joined before the assertion: a failed ASSERT returns, and destroying a thread that is still
    // joinable ends the process.
    user.join();
    ASSERT_TRUE(finished) << row.knobs().size() << " knobs";
    testing::runEvents(100);
    EXPECT_FALSE(row.isDraggingOut());
    EXPECT_EQ(row.currentKnob(), nullptr);
    ASSERT_TRUE(target.gradient());
    EXPECT_EQ(target.gradient()->settings.offsets, (std::vector<double>{0, 0.33, 1.0}));
}

TEST(GradientEditorDragTest, DragsAKnobOutUnderX11)
{
    testing::VirtualDisplay display{"800x600x24"};
    ASSERT_TRUE(display.ready());
    // The filter must keep matching the suite and name of the child test above.
    const auto run = testing::runChildTestOnDisplay(
        display, dragChildVariable, "GradientEditorDragChild.DragsAKnobOutOfTheRow", 30000);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
