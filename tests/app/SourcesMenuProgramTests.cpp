// The sources menu of the built program, used as a user uses it: under a window manager, with
// another program's window on the screen, a screen and then that window taken from the toolbar's
// menu with the pointer and keys.
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/support/WindowDrawnByItsProgram.h"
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
        for (const QImage& picture : savedPictures()) sizes.push_back(picture.size());
        return sizes;
    }
    std::vector<QImage> savedPictures() const
    {
        std::vector<QImage> pictures;
        forEachSavedDocument([&](CorvaneDocument& document) {
            const SnapshotContent content = document.resolvedContent();
            if (const auto* image = std::get_if<QImage>(&content)) pictures.push_back(*image);
        });
        return pictures;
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
        beforeMenu = windows.screenshot();
        // The menus open below the button, the submenus to their right.
        menuArea = QRect(place->left() - 20, place->bottom() + 1, 500, 160);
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
        withMenu = windows.screenshot();
        chord({}, XK_Return);
    }

    // Of the pixels the open menu changed on the screen, the share that the picture shows as
    // the open menu had them.
    double menuShareIn(const QImage& picture) const
    {
        const QImage taken = picture.convertToFormat(QImage::Format_RGB32);
        int changed = 0, asWithMenu = 0;
        const QRect area = menuArea.intersected(withMenu.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb menu = withMenu.pixel(x, y) & 0xffffff, before = beforeMenu.pixel(x, y) & 0xffffff;
                if (menu == before) continue;
                ++changed;
                if ((taken.pixel(x, y) & 0xffffff) == menu) ++asWithMenu;
            }
        return changed ? double(asWithMenu) / changed : 1.0;
    }

    // Where the open menu lay over a colour shown before it opened: the number of such pixels, and
    // the share of them that the picture shows in that colour again.
    std::pair<int, double> colourShownAgainIn(const QImage& picture, QRgb colour) const
    {
        const QImage taken = picture.convertToFormat(QImage::Format_RGB32);
        int covered = 0, shown = 0;
        for (int y = 0; y < withMenu.height(); ++y)
            for (int x = 0; x < withMenu.width(); ++x) {
                const QRgb before = beforeMenu.pixel(x, y) & 0xffffff;
                if (before != colour || (withMenu.pixel(x, y) & 0xffffff) == before) continue;
                ++covered;
                shown += (taken.pixel(x, y) & 0xffffff) == colour;
            }
        return {covered, covered ? double(shown) / covered : 0.0};
    }

    QImage beforeMenu, withMenu;
    QRect menuArea;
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
    ASSERT_FALSE(settledPreview().isNull());
    chooseSource({1, 1});
    ASSERT_TRUE(waitForPictureOfSize(QSize(1280, 800))) << errors(process);
    // The screen as it was under the menu: neither the menu nor what it left on the window.
    const std::vector<QImage> pictures = savedPictures();
    const auto screen = std::ranges::find(pictures, QSize(1280, 800), &QImage::size);
    ASSERT_NE(screen, pictures.end());
    EXPECT_LT(menuShareIn(*screen), 0.3);
    chooseSource({2, 1, 1});
    EXPECT_TRUE(waitForPictureOfSize(QSize(300, 200))) << errors(process);
}

// The window moved down to the screen's bottom edge, where its menu opens upwards over another
// program's window, one that its program draws again a little after the menu leaves: the still of
// the screen holds nothing of the menu there either.
TEST_F(SourcesMenuProgramTest, AScreenTakenFromTheMenuHoldsNothingOfIt)
{
    const testing::WindowDrawnByItsProgram drawn(display.name(), QRect(40, 200, 1000, 500), 0x3366cc);
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    const auto window = windows.mappedWindowOf(std::uint32_t(process.processId()));
    ASSERT_TRUE(window);
    windows.moveWindow(window->id, 0, 720);
    testing::TestWindowManager manager(display);
    ASSERT_TRUE(manager.ready());

    ASSERT_FALSE(settledPreview().isNull());
    chooseSource({1, 1});
    ASSERT_TRUE(waitForPictureOfSize(QSize(1280, 800))) << errors(process);
    const std::vector<QImage> pictures = savedPictures();
    const auto screen = std::ranges::find(pictures, QSize(1280, 800), &QImage::size);
    ASSERT_NE(screen, pictures.end());
    const auto [covered, shownAgain] = colourShownAgainIn(*screen, 0x3366cc);
    ASSERT_GT(covered, 1000) << "the menu lay over the other program's window";
    EXPECT_GT(shownAgain, 0.99);
}

} // namespace
} // namespace corvane
