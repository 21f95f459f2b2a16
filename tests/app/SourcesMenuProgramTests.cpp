// The sources menu of the built program, used as a user uses it: under a window manager, with
// another program's window on the screen, a screen and then that window taken from the toolbar's
// menu with the pointer and keys.
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/X11ClientWindows.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace corvane {
namespace {

class SourcesMenuProgramTest : public testing::DrivenProgramTest {
protected:
    // The sizes of the picture documents the program saved, in no particular order.
    std::vector<QSize> savedPictureSizes() const
    {
        std::vector<QSize> sizes;
        forEachSavedDocument([&](CorvaneDocument& document) {
            const SnapshotContent content = document.resolvedContent();
            if (const auto* image = std::get_if<QImage>(&content)) sizes.push_back(image->size());
        });
        return sizes;
    }
    bool waitForPictureOfSize(QSize size) const
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(200)) {
            const std::vector<QSize> sizes = savedPictureSizes();
            if (std::ranges::find(sizes, size) != sizes.end()) return true;
        }
        return false;
    }
    // Opens the sources menu from its button's arrow and walks it with keys: `path` gives, per
    // level, how many items down the wanted one is (from 1); the last one is taken.
    void chooseSource(std::initializer_list<int> path)
    {
        const auto place = placeOf({"Snapshot", "button menu", "main"});
        ASSERT_TRUE(place);
        user.click(place->right() - 4, place->center().y());
        QThread::msleep(600);
        bool first = true;
        for (const int steps : path) {
            if (!first) chord({}, XK_Right); // opens the submenu on its first item
            for (int step = first ? 0 : 1; step < steps; ++step) chord({}, XK_Down);
            first = false;
            QThread::msleep(300);
        }
        keepScreenshot("sources-menu");
        chord({}, XK_Return);
    }
};

TEST_F(SourcesMenuProgramTest, AUserTakesAScreenAndAWindowFromTheSourcesMenu)
{
    testing::X11ClientWindows others(display.name().toStdString());
    others.make({.x = 900, .y = 420, .width = 300, .height = 200, .colour = 0x22aa44, .netName = "Shopping list",
                 .wmClass = "Notes"});
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    // The window manager comes last: it takes over the windows already there.
    testing::TestWindowManager manager(display);
    ASSERT_TRUE(manager.ready());

    // Screens > the one screen; Windows > Notes > "Shopping list" (the program's own window is
    // not offered).
    chooseSource({1, 1});
    EXPECT_TRUE(waitForPictureOfSize(QSize(1280, 800))) << errors(process);
    chooseSource({2, 1, 1});
    EXPECT_TRUE(waitForPictureOfSize(QSize(300, 200))) << errors(process);
}

} // namespace
} // namespace corvane
