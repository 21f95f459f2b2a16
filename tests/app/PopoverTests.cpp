/*
 * Drives WFPopoverButton and WFPopover with synthetic mouse events and direct calls, then checks
 * what they report, who parents the content and where the popover lands. The button tests share a
 * fixture whose handler appends each report to a list, so a test can compare the whole sequence of
 * opening and closing. Content has to be given before the button is pressed; without it the button
 * falls back to its menu. The last tests use WFPopover directly, against an anchor widget of their
 * own.
 */
#include "Corvane/controls/WFPopUpButton.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/controls/WFPopoverButton.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/WidgetMouse.h"

#include <QLabel>
#include <QMenu>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using testing::clickMouse;
using testing::pressMouse;
using testing::sendMouse;

// One call of the button's handler. The defaulted comparison lets a whole sequence be checked with
// one EXPECT_EQ; buttons are compared by address.
struct Report {
    WFPopoverButton* button;
    PopoverAction action;
    bool operator==(const Report&) const = default;
};

// Starts each test with a shown window and a button that has neither content nor menu, so the test
// decides what a click opens. The window is the button's parent and deletes it, hence the plain
// pointer.
struct PopoverButtonFixture : ::testing::Test {
    PopoverButtonFixture()
    {
        window.resize(300, 200);
        button = new WFPopoverButton(&window);
        button->setText("Line");
        button->setGeometry(20, 20, 80, 30);
        button->actionsHandler = [this](WFPopoverButton& b, PopoverAction a) { reports.push_back({&b, a}); };
        window.show();
    }

    // Hands ownership of the label to the button. The pointer is moved from, so tests reach the
    // content through viewController() afterwards.
    void giveContent()
    {
        auto content = std::make_unique<QLabel>("Properties");
        content->setMinimumSize(120, 60);
        button->setViewController(std::move(content));
    }

    QWidget window;
    WFPopoverButton* button;
    std::vector<Report> reports;
};

TEST_F(PopoverButtonFixture, ShowAndCloseReportsEachStepInOrder)
{
    giveContent();
    pressMouse(button);
    ASSERT_NE(button->popover(), nullptr);
    EXPECT_TRUE(button->popover()->isVisible());
    EXPECT_EQ(button->viewController()->parentWidget(), button->popover());
    // Closing is expected to finish within this call: popover() is checked on the next line
    // without running the event loop.
    button->popover()->close();
    EXPECT_EQ(button->popover(), nullptr);
    const std::vector<Report> expected{{button, PopoverAction::willOpen},
                                       {button, PopoverAction::didOpen},
                                       {button, PopoverAction::willClose},
                                       {button, PopoverAction::didClose}};
    EXPECT_EQ(reports, expected);
    // The content stays with the button for the next time.
    ASSERT_NE(button->viewController(), nullptr);
    // Without a parent the content cannot be deleted along with the popover that showed it.
    EXPECT_EQ(button->viewController()->parentWidget(), nullptr);
}

TEST_F(PopoverButtonFixture, AClickOutsideClosesThePopover)
{
    giveContent();
    button->performClick();
    WFPopover* popover = button->popover();
    ASSERT_NE(popover, nullptr);
    // A popup is handed every press while it is open; this one lands beside it.
    const QPointF outside(-10, -10);
    // The event is sent straight to the popover, so its local position lies outside the popover's
    // rectangle and the global one has to be worked out to match.
    QMouseEvent press(QEvent::MouseButtonPress, outside, popover->mapToGlobal(outside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(popover, &press);
    EXPECT_EQ(button->popover(), nullptr);
    // An assertion, because entries 2 and 3 are read next; 0 and 1 come from the opening.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[2].action, PopoverAction::willClose);
    EXPECT_EQ(reports[3].action, PopoverAction::didClose);
}

TEST_F(PopoverButtonFixture, ShowingAgainClosesTheShownPopoverFirst)
{
    giveContent();
    button->performClick();
    // A QPointer turns null when its object is deleted, which lets the end of the test check that
    // the first popover really goes away.
    QPointer<WFPopover> first = button->popover();
    button->performClick();
    ASSERT_NE(button->popover(), nullptr);
    EXPECT_NE(button->popover(), first.data());
    EXPECT_EQ(button->viewController()->parentWidget(), button->popover());
    EXPECT_TRUE(button->popover()->isVisible());
    // The closing pair stands between the two opening pairs: the old popover has reported didClose
    // before the new one reports willOpen.
    const std::vector<PopoverAction> expected{PopoverAction::willOpen, PopoverAction::didOpen,  PopoverAction::willClose,
                                              PopoverAction::didClose, PopoverAction::willOpen, PopoverAction::didOpen};
    std::vector<PopoverAction> actions;
    for (const Report& r : reports) actions.push_back(r.action);
    EXPECT_EQ(actions, expected);
    // The deletion may need a turn of the event loop, so it is waited for and not checked at once.
    ASSERT_TRUE(testing::waitFor([&] { return first.isNull(); }));
}

TEST_F(PopoverButtonFixture, WithoutContentTheMenuOpensAndNothingIsReported)
{
    QMenu menu;
    menu.addAction("Thin");
    button->setMenu(&menu);
    int shown = 0;
    // The zero timer closes the menu at the next turn of the event loop. A menu that runs a loop
    // of its own would otherwise hold up the click that opened it.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    clickMouse(button);
    button->performClick();
    // One opening from the mouse click and one from performClick, so both ways in reach the menu.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(button->popover(), nullptr);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PopoverButtonFixture, WithoutAHandlerThePopoverStillOpensAndCloses)
{
    giveContent();
    button->actionsHandler = nullptr;
    button->performClick();
    ASSERT_NE(button->popover(), nullptr);
    button->popover()->close();
    EXPECT_EQ(button->popover(), nullptr);
}

TEST_F(PopoverButtonFixture, HeightIsFixedWhateverTheTitle)
{
    // The empty title is included because a height taken from the text could differ there.
    for (const char* title : {"", "Line", "A very long title for a pop-up button"}) {
        button->setText(title);
        EXPECT_EQ(button->sizeHint().height(), popUpButtonHeight) << title;
    }
}

TEST(PopoverTest, ClosuresHearWillThenDidClose)
{
    QWidget anchor;
    anchor.resize(100, 40);
    anchor.show();
    WFPopover popover;
    popover.resize(80, 50);
    std::vector<std::string> heard;
    // The anchor is 40 high, so local y 40 is the first row below it and the highest place the
    // popover's top may take.
    popover.showRelativeTo(anchor.rect(), anchor, Qt::BottomEdge);
    // Below the anchor, centred on it.
    EXPECT_GE(popover.geometry().top(), anchor.mapToGlobal(QPoint(0, 40)).y());
    EXPECT_NEAR(popover.geometry().center().x(), anchor.mapToGlobal(anchor.rect().center()).x(), 2); // frame margins
    popover.close(); // no closures: nothing to call
    // Each closure notes whether the popover is still visible when it is called: onWillClose has
    // to run before the hiding and onDidClose after it.
    popover.onWillClose = [&](WFPopover& p) { heard.push_back(p.isVisible() ? "will, shown" : "will, hidden"); };
    popover.onDidClose = [&](WFPopover& p) { heard.push_back(p.isVisible() ? "did, shown" : "did, hidden"); };
    popover.showRelativeTo(anchor.rect(), anchor, Qt::BottomEdge);
    popover.close();
    EXPECT_EQ(heard, (std::vector<std::string>{"will, shown", "did, hidden"}));
}

// A popover of a view at the screen's right edge opens to its left, and never off the screen.
TEST(PopoverTest, StaysOnTheScreenBesideAViewAtItsEdge)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget anchor(nullptr, Qt::FramelessWindowHint);
    // QRect::right() is the last column inside the rectangle, so a width of 40 from right() - 39
    // ends exactly at the edge. On a screen with columns 0 to 1279 the anchor covers 1240 to 1279,
    // which leaves no room on its right for a popover 200 wide.
    anchor.setGeometry(screen.right() - 39, screen.top() + 10, 40, 20);
    anchor.show();
    WFPopover popover;
    popover.setFixedSize(200, 200);
    popover.showRelativeTo(anchor.rect(), anchor, Qt::RightEdge);
    EXPECT_TRUE(screen.contains(popover.frameGeometry())) << "on the screen";
    // Within the frame margins the platform gives a popup.
    EXPECT_NEAR(popover.frameGeometry().right(), anchor.frameGeometry().left() - 1, 2) << "on the anchor's left";
    popover.close();

    // The same popover is shown again, so its side has to be chosen anew at each showing. The
    // anchor now covers columns 100 to 139 from the screen's left, and the popover should begin at
    // about 140.
    anchor.move(screen.left() + 100, screen.top() + 100);
    popover.showRelativeTo(anchor.rect(), anchor, Qt::RightEdge);
    EXPECT_NEAR(popover.frameGeometry().left(), anchor.frameGeometry().right() + 1, 2) << "where there is room, the edge asked for";
    popover.close();
}

} // namespace
} // namespace corvane
