// The snapshot button's picker of the built program under a window manager: the screen it
// freezes shows neither its tip nor the program's window, the window comes back where the user
// had put it, and a still taken with it holds nothing of the picker.
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/WindowDrawnByItsProgram.h"
#include "tests/support/X11ClientWindows.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <map>

namespace corvane {
namespace {

class PickerProgramTest : public testing::DrivenProgramTest {
protected:
    // The share of the rectangle's pixels that have its most common colour.
    static double uniformShare(const QImage& screen, const QRect& rect)
    {
        std::map<QRgb, int> counts;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) ++counts[screen.pixel(x, y) & 0xffffff];
        int most = 0;
        for (const auto& [colour, count] : counts) most = std::max(most, count);
        return double(most) / double(rect.width() * rect.height());
    }
    // The share of the rectangle's pixels that have exactly that colour.
    static double colourShare(const QImage& picture, const QRect& rect, QRgb colour)
    {
        int same = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) same += (picture.pixel(x, y) & 0xffffff) == colour;
        return double(same) / double(rect.width() * rect.height());
    }
    // Where the window shows its snapshot button, once the button is on the screen.
    std::optional<QRect> snapshotButton() { return placeOf({"Snapshot", "button menu", "main"}); }
    // The first picture document of that size that the program saves.
    std::optional<QImage> savedPictureOfSize(QSize size) const
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(200)) {
            std::optional<QImage> found;
            forEachSavedDocument([&](CorvaneDocument& document) {
                const SnapshotContent content = document.resolvedContent();
                if (const auto* image = std::get_if<QImage>(&content); image && image->size() == size) found = *image;
            });
            if (found) return found;
        }
        return std::nullopt;
    }
};

TEST_F(PickerProgramTest, ThePickFreezesTheDesktopWithoutTheProgramAndPutsTheWindowBack)
{
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    testing::TestWindowManager manager(display);
    ASSERT_TRUE(manager.ready());

    // The user makes the window smaller and moves it, with Alt held, as the window manager lets
    // them: with the right button from near its corner, then with the left one.
    const auto placed = snapshotButton();
    ASSERT_TRUE(placed);
    user.pressKey(XK_Alt_L);
    user.sync();
    user.movePointer(1200, 720);
    QThread::msleep(150);
    user.pressButton(3);
    for (int step = 1; step <= 10; ++step) {
        QThread::msleep(40);
        user.movePointer(1200 - 40 * step, 720 - 25 * step);
    }
    QThread::msleep(150);
    user.releaseButton(3);
    user.sync();
    QThread::msleep(500);
    user.drag(placed->center().x(), placed->center().y(), placed->center().x() + 137, placed->center().y() + 91);
    user.releaseKey(XK_Alt_L);
    user.sync();
    std::optional<QRect> moved;
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired() && (!moved || *moved == *placed); QThread::msleep(100))
        moved = snapshotButton();
    ASSERT_TRUE(moved && *moved != *placed) << "the window manager moved the window";
    QThread::msleep(500);
    keepScreenshot("picker-window-moved");
    const QRect wasThere = placeOf({"Preview"}).value_or(QRect()).intersected(QRect(0, 0, 1280, 800));
    ASSERT_FALSE(wasThere.isEmpty());
    const QImage shownBefore = windows.screenshot().copy(wasThere);

    // The picker: its tip answered, its panels show the screen as it was without the program.
    user.click(moved->left() + 8, moved->center().y());
    ASSERT_TRUE(clickOn({"OK", "push button"})) << "the picker's tip" << errors(process);
    ASSERT_TRUE(waitUntilHidden(process)) << errors(process);
    QThread::msleep(1000); // the panels cover the screen
    keepScreenshot("picker-frozen-desktop");
    // Where the window and its tip were, the bare desktop (tinted where the pointer hovers).
    EXPECT_GT(uniformShare(windows.screenshot(), wasThere), 0.98);

    chord({}, XK_Escape);
    bool back = false;
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired() && !back; QThread::msleep(100))
        back = windows.screenshot().copy(wasThere) == shownBefore;
    keepScreenshot("picker-window-back");
    EXPECT_TRUE(back) << "the window is back where the user put it";
}

// A still of the whole screen picked with Super held: the picker tints the screen under the
// pointer, and the still shows the windows of other programs as they are, one whose program draws
// it again a little after the picker leaves as well as one the server draws.
TEST_F(PickerProgramTest, AStillTakenWithThePickerHoldsNoneOfItsTint)
{
    testing::X11ClientWindows others(display.name().toStdString());
    const QRect serverDrawn(820, 420, 300, 200), programDrawn(460, 420, 300, 200);
    others.make({.x = serverDrawn.x(), .y = serverDrawn.y(), .width = serverDrawn.width(),
                 .height = serverDrawn.height(), .colour = 0x22aa44, .netName = "Shopping list", .wmClass = "Notes"});
    const testing::WindowDrawnByItsProgram drawn(display.name(), programDrawn, 0x3366cc);
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    testing::TestWindowManager manager(display);
    ASSERT_TRUE(manager.ready());

    const auto button = snapshotButton();
    ASSERT_TRUE(button);
    user.click(button->left() + 8, button->center().y());
    ASSERT_TRUE(clickOn({"OK", "push button"})) << "the picker's tip" << errors(process);
    ASSERT_TRUE(waitUntilHidden(process)) << errors(process);
    QThread::msleep(1000); // the panels cover the screen
    user.pressKey(XK_Super_L); // whole screens only
    user.movePointer(programDrawn.center().x(), programDrawn.center().y());
    user.sync();
    QThread::msleep(500);
    keepScreenshot("picker-screen-tinted");
    user.click(programDrawn.center().x(), programDrawn.center().y());
    user.releaseKey(XK_Super_L);
    user.sync();

    const auto still = savedPictureOfSize(QSize(1280, 800));
    ASSERT_TRUE(still) << errors(process);
    // Inside the windows, below the title bars the window manager put above them.
    EXPECT_GT(colourShare(*still, programDrawn.adjusted(10, 30, -10, -10), 0x3366cc), 0.99);
    EXPECT_GT(colourShare(*still, serverDrawn.adjusted(10, 30, -10, -10), 0x22aa44), 0.99);
}

} // namespace
} // namespace corvane
