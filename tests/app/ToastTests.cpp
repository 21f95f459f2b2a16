/*
 * Checks the short message panel shown over the screen: its layout, that it leaves the focus
 * alone, and how it goes away. Each test has a Toast of its own and looks at its window and label
 * after show. A duration of zero keeps the panel up until it is dismissed, so the layout checks
 * have no fade to race with. The fading tests run the event loop, since the opacity changes only
 * while events are handled.
 */
#include "Corvane/services/Toast.h"
#include "tests/support/EventLoopWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ToastTest, PanelIsTheLabelWithATwentyPointMarginCentredOnTheScreen)
{
    Toast toast;
    toast.show("Image copied to the clipboard", 0);
    const QWidget* window = toast.window();
    const QLabel* label = toast.textField();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(label->text(), "Image copied to the clipboard");
    EXPECT_EQ(label->font().pixelSize(), 50);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The margin of 20 counts on both sides, so the window exceeds the label by 40 each way.
    EXPECT_EQ(window->size(), label->size() + QSize(40, 40));
    EXPECT_EQ(label->mapTo(window, QPoint(0, 0)), QPoint(20, 20));
    // The label has at least the width its text asks for, so nothing is cut off.
    EXPECT_GE(label->width(), label->sizeHint().width());
    // QRect::center rounds to whole pixels, so one pixel of difference is allowed, both axes taken
    // together.
    const QPoint offCentre = window->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1);

    // A longer text grows the panel; the margins stay.
    const QSize first = window->size();
    toast.show("Prepare recording… of a longer message", 0);
    EXPECT_GT(window->width(), first.width());
    EXPECT_EQ(window->size(), label->size() + QSize(40, 40));
}

TEST(ToastTest, NeverTakesTheFocus)
{
    QWidget editor;
    editor.show();
    editor.activateWindow();
    // The editor must have the focus first, or the check below would prove nothing.
    ASSERT_TRUE(testing::waitFor([&] { return editor.isActiveWindow(); }));
    Toast toast;
    toast.show("Image copied to the clipboard", 0);
    testing::runEvents(20);
    EXPECT_EQ(QApplication::activeWindow(), &editor);
    EXPECT_TRUE(toast.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(toast.window()->windowType(), Qt::ToolTip); // never in the task bar or a window list
}

TEST(ToastTest, WithoutADurationTheToastStaysUntilDismissedWithZero)
{
    Toast toast;
    toast.show("Prepare recording…", 0);
    // Negative durations are ignored by both calls: the panel stays up at full opacity, even after
    // events have run.
    toast.dismiss(-1);
    toast.fadeOut(-1);
    testing::runEvents(150);
    EXPECT_TRUE(toast.window()->isVisible());
    EXPECT_EQ(toast.window()->windowOpacity(), 1.0);
    // Zero hides the panel within the call; no events need to run.
    toast.dismiss(0);
    EXPECT_FALSE(toast.window()->isVisible());
}

TEST(ToastTest, FinishedFadeHidesTheWindow)
{
    Toast toast;
    toast.show("Image copied to the clipboard", 0.3);
    ASSERT_TRUE(toast.window()->isVisible());
    // Catches the fade partway, where the window is paler but still has to be visible.
    ASSERT_TRUE(testing::waitFor([&] { return toast.window()->windowOpacity() < 0.9; }, 2000));
    EXPECT_TRUE(toast.window()->isVisible());
    ASSERT_TRUE(testing::waitFor([&] { return !toast.window()->isVisible(); }, 3000));

    // The window is reused by the next toast.
    toast.show("Again", 0);
    EXPECT_TRUE(toast.window()->isVisible());
    // The finished fade left the window transparent, so show has to restore the opacity as well as
    // the visibility.
    EXPECT_EQ(toast.window()->windowOpacity(), 1.0);
}

TEST(ToastTest, DismissWithADurationFadesOut)
{
    Toast toast;
    toast.show("Prepare recording…", 0);
    toast.dismiss(0.1);
    ASSERT_TRUE(testing::waitFor([&] { return !toast.window()->isVisible(); }, 3000));
}

TEST(ToastTest, FadeInterruptedByANewToastLeavesItShown)
{
    Toast toast;
    toast.show("Image copied to the clipboard", 0.3);
    ASSERT_TRUE(testing::waitFor([&] { return toast.window()->windowOpacity() < 0.9; }, 2000));
    toast.show("Prepare recording…", 0);
    // Events run on long enough for the first fade to reach its end: were it still active, it
    // would pale or hide the new toast.
    testing::runEvents(500);
    EXPECT_TRUE(toast.window()->isVisible());
    EXPECT_EQ(toast.window()->windowOpacity(), 1.0);
    EXPECT_EQ(toast.textField()->text(), "Prepare recording…");
}

} // namespace
} // namespace corvane
