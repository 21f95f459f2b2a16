// The mouse wheel over the settings sidebar of the built program, turned through XTest as a
// user turns it: it scrolls the sidebar and changes no setting of a control it passes over.
#include "tests/app/DrivenProgramTest.h"

#include <QRect>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::AccessibleNode;
using testing::AccessibleState;

class SidebarWheelProgramTest : public testing::DrivenProgramTest {
protected:
    // The wheel's notches down, where the pointer rests.
    void turnWheelDown(QPoint at, int notches)
    {
        user.movePointer(at.x(), at.y());
        user.sync();
        QThread::msleep(150);
        for (int notch = 0; notch < notches; ++notch) {
            user.pressButton(5);
            user.releaseButton(5);
            user.sync();
            QThread::msleep(60);
        }
    }
};

TEST_F(SidebarWheelProgramTest, TheWheelOverAPopUpScrollsTheSidebarAndChangesNothing)
{
    QProcess& running = launch({testing::textUrl("wheel = \"scrolls\"")});
    ASSERT_TRUE(application) << errors(running);
    ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(running);
    const auto sidebar = control({"Settings", "filler"});
    ASSERT_TRUE(sidebar && tree->waitForState(*sidebar, AccessibleState::showing));

    // The first pop-up on screen in the sidebar, away from its bottom edge, once the panels are laid out.
    std::optional<AccessibleNode> popUp;
    std::optional<QRect> before;
    for (const QDeadlineTimer deadline(30000); !popUp && !deadline.hasExpired(); QThread::msleep(200)) {
        // The sidebar slides open: where it is now.
        const auto area = tree->extents(*sidebar);
        if (!area) continue;
        for (const AccessibleNode& node : tree->findAll(*application, {"", "combo box", "Settings", true})) {
            const auto states = tree->states(node);
            const auto place = tree->extents(node);
            if (states && states->has(AccessibleState::showing) && place && area->contains(*place) &&
                place->bottom() < area->bottom() - 100) {
                popUp = node;
                before = *place;
                break;
            }
        }
    }
    ASSERT_TRUE(popUp) << "a pop-up on screen in the sidebar";
    const QImage look = settledPreview();
    ASSERT_FALSE(look.isNull());

    turnWheelDown(before->center(), 3);
    const auto moved = [&] {
        const auto now = tree->extents(*popUp);
        return now && now->top() < before->top();
    };
    bool scrolled = false;
    for (const QDeadlineTimer deadline(10000); !scrolled && !deadline.hasExpired(); QThread::msleep(100)) scrolled = moved();
    EXPECT_TRUE(scrolled) << "the sidebar scrolled under the pointer" << errors(running);
    EXPECT_EQ(settledPreview(), look) << "no setting changed";
    const auto states = tree->states(*popUp);
    ASSERT_TRUE(states);
    EXPECT_FALSE(states->has(AccessibleState::focused)) << "the wheel gave the pop-up no focus";
}

} // namespace
} // namespace corvane
