// The built program operated as an assistive technology and a user would: its controls found
// through the AT-SPI tree, clicked and dragged with the pointer at the places the tree gives.
#include "tests/app/ProgramTest.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/X11TestInput.h"

#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::AccessibleNode;
using testing::AccessibleState;
using testing::AccessibleTree;

class AccessibleProgramTest : public testing::ProgramTest {
protected:
    // The node's extents once they have stopped changing for longer than a pane's animation,
    // which holds still while the pane is below its minimum width.
    static std::optional<QRect> settledExtents(const AccessibleTree& tree, const AccessibleNode& node)
    {
        std::optional<QRect> last;
        QDeadlineTimer still(500);
        for (const QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(50)) {
            const auto now = tree.extents(node);
            if (!now) return std::nullopt;
            if (last != *now) still.setRemainingTime(500);
            else if (still.hasExpired() && !now->isEmpty()) return *now;
            last = *now;
        }
        return std::nullopt;
    }
};

TEST_F(AccessibleProgramTest, TheSettingsSidebarIsFoundAndOpenedThroughTheTree)
{
    const auto& a11y = startAccessibility();
    ASSERT_TRUE(a11y.ready()) << a11y.log().toStdString();
    QProcess& first = start(testing::program, {testing::textUrl("Seen by a screen reader")});
    ASSERT_TRUE(waitForTextDocument(first, "Seen by a screen reader")) << errors(first);
    const auto shown = waitForTitle(first, "Corvane");
    ASSERT_TRUE(shown) << errors(first);

    const AccessibleTree tree(a11y);
    const auto application = tree.waitForApplication(first.processId());
    ASSERT_TRUE(application) << errors(first);
    EXPECT_EQ(tree.application(QStringLiteral("Corvane")), application);
    // Away from the screen's origin the extents are still where the pointer must go: screen
    // coordinates, which follow the window.
    windows.moveWindow(shown->id, 0, 40);
    const auto frame = tree.find(*application, {"Corvane", "frame"});
    ASSERT_TRUE(frame);
    const auto window = settledExtents(tree, *frame);
    ASSERT_TRUE(window);
    EXPECT_EQ(*window, QRect(0, 40, 1280, 800));
    const auto toggle = tree.waitFor(*application, {"Settings", "button menu", "main"});
    ASSERT_TRUE(toggle);
    const auto sidebar = tree.find(*application, {"Settings", "filler"});
    ASSERT_TRUE(sidebar);
    ASSERT_TRUE(tree.states(*sidebar).has_value());
    EXPECT_FALSE(tree.states(*sidebar)->has(AccessibleState::showing)) << "closed until the user opens it";

    // A click at the middle of the button: its image, not the arrow of its presets menu. (Qt
    // offers only the menu as the split button's action: the click itself takes the pointer.)
    const auto button = tree.extents(*toggle);
    ASSERT_TRUE(button && !button->isEmpty());
    testing::X11TestInput user(display.name().toStdString());
    ASSERT_TRUE(user.ready());
    user.click(button->center().x(), button->center().y());
    ASSERT_TRUE(tree.waitForState(*sidebar, AccessibleState::showing)) << errors(first);
    const auto opened = settledExtents(tree, *sidebar);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->right(), window->right()) << "the sidebar is the window's right edge";

    EXPECT_EQ(opened->width(), 272);

    // Its divider, the one grip of the window on screen, dragged to the left: the sidebar keeps
    // the width of its panels.
    std::vector<QRect> grips;
    for (const AccessibleNode& grip : tree.findAll(*application, {"", "grip"}))
        if (const auto states = tree.states(grip); states && states->has(AccessibleState::showing))
            grips.push_back(tree.extents(grip).value_or(QRect()));
    ASSERT_EQ(grips.size(), 1u);
    const QPoint divider = grips.front().center();
    EXPECT_LE(std::abs(divider.x() - opened->left()), grips.front().width());
    user.drag(divider.x(), divider.y(), divider.x() - 100, divider.y());
    const auto dragged = settledExtents(tree, *sidebar);
    ASSERT_TRUE(dragged);
    EXPECT_EQ(*dragged, *opened);

    // The documents list's button pressed through its action rather than the pointer.
    const auto documentsButton = tree.find(*application, {"Documents List", "push button"});
    const auto documents = tree.find(*application, {"Documents List", "filler"});
    ASSERT_TRUE(documentsButton && documents);
    const auto actions = tree.actionNames(*documentsButton);
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->contains("Press")) << actions->join(", ").toStdString();
    EXPECT_EQ(tree.doAction(*documentsButton, int(actions->indexOf("Press"))), true);
    EXPECT_TRUE(tree.waitForState(*documents, AccessibleState::showing)) << errors(first);
}

} // namespace
} // namespace corvane
