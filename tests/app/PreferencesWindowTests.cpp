/*
 * Checks the preferences window and its controller with panes of known height, then with the
 * standard panes. The controller takes the panes, puts one toolbar item per pane in the same order
 * and shows the first; selecting by item or by identifier swaps the view, the title and the
 * height. The window keeps its frame in the defaults store, so the fixture clears that key before
 * and after each test. Layouts are activated by hand before anything is measured.
 */
#include "Corvane/preferences/PreferencesWindowController.h"
#include "Corvane/preferences/StandardPreferencePanes.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// A pane whose view asks for the given content height (0: none).
class SizedPane : public PreferencesPaneViewController {
public:
    // The identifier also serves as the start of the title, so a test can tell from the window's
    // title which pane is shown.
    SizedPane(QString identifier, int height) : identifier_(std::move(identifier)), height_(height) {}
    QString paneIdentifier() const override { return identifier_; }
    QString paneTitle() const override { return identifier_ + " title"; }
    // Counts the calls of loadView, to show that a view is made once and then reused.
    int loads = 0;

protected:
    QWidget* loadView() override
    {
        ++loads;
        auto* view = new QWidget;
        if (height_ > 0) view->setFixedHeight(height_);
        return view;
    }

private:
    QString identifier_;
    int height_;
};

using PreferencePaneList = std::vector<std::unique_ptr<PreferencesPaneViewController>>;

// Panes are pushed one by one because a braced list copies its elements, and a unique_ptr cannot
// be copied.
PreferencePaneList sizedPanes(std::initializer_list<std::pair<const char*, int>> sizes)
{
    PreferencePaneList panes;
    for (const auto& [identifier, height] : sizes) panes.push_back(std::make_unique<SizedPane>(identifier, height));
    return panes;
}

class PreferencesWindowTest : public ::testing::Test {
protected:
    // A frame left by an earlier test would change the starting size and place. The assertion ends
    // a test here if the key cannot be removed.
    void SetUp() override { ASSERT_TRUE(DefaultsStore::standard().removeObject(PreferencesWindow::frameDefaultsKey)); }
    void TearDown() override { DefaultsStore::standard().removeObject(PreferencesWindow::frameDefaultsKey); }

    // Looks at direct children only, so a pane's view counts once and the widgets inside it not at
    // all. Hidden children are found too, so a view that was swapped out must have left the
    // content view, not just been hidden.
    static QList<QWidget*> shownViews(const PreferencesWindowController& controller)
    {
        return controller.window()->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
};

TEST_F(PreferencesWindowTest, WithoutPanesThereIsNoToolbarAndNothingShown)
{
    // With an empty list the toolbar is a null pointer and the selection has no value, so callers
    // must test both before using them.
    PreferencesWindowController controller({});
    EXPECT_EQ(controller.toolbar(), nullptr);
    EXPECT_TRUE(controller.window()->findChildren<QToolBar*>().isEmpty());
    EXPECT_TRUE(shownViews(controller).isEmpty());
    EXPECT_FALSE(controller.selection().has_value());
    EXPECT_EQ(controller.window()->size(), QSize(420, 300));
    EXPECT_TRUE(controller.window()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(controller.window()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

TEST_F(PreferencesWindowTest, ToolbarHasOneExclusiveItemPerPaneAndShowsTheFirst)
{
    PreferencesWindowController controller(sizedPanes({{"One", 120}, {"Two", 200}, {"Three", 0}}));
    ASSERT_NE(controller.toolbar(), nullptr);
    EXPECT_EQ(controller.toolbar()->objectName(), "PreferencesWindowToolbar");
    EXPECT_FALSE(controller.toolbar()->isMovable());
    EXPECT_EQ(controller.toolbarIdentifers(), (QStringList{"One", "Two", "Three"}));
    // Each action carries its pane's identifier as object name, which allows the toolbar's real
    // order to be compared with the controller's list.
    QStringList onToolbar;
    for (const QAction* item : controller.toolbar()->actions()) onToolbar << item->objectName();
    EXPECT_EQ(onToolbar, controller.toolbarIdentifers());
    // The lookup returns the very action on the toolbar, compared by address, and null for an
    // identifier no pane has.
    EXPECT_EQ(controller.itemForItemIdentifier("Two"), controller.toolbarItems()[1].toolbarItem);
    EXPECT_EQ(controller.itemForItemIdentifier("Four"), nullptr);

    EXPECT_EQ(controller.window()->windowTitle(), "One title");
    ASSERT_TRUE(controller.selection().has_value());
    EXPECT_EQ(controller.selection()->paneViewController, controller.panes()[0].get());
    EXPECT_TRUE(controller.toolbarItems()[0].toolbarItem->isChecked());

    // A click on another item moves the check mark and the pane; only one view is shown.
    controller.toolbarItems()[1].toolbarItem->trigger();
    EXPECT_EQ(controller.window()->windowTitle(), "Two title");
    EXPECT_FALSE(controller.toolbarItems()[0].toolbarItem->isChecked());
    EXPECT_TRUE(controller.toolbarItems()[1].toolbarItem->isChecked());
    EXPECT_EQ(shownViews(controller), QList<QWidget*>{controller.panes()[1]->view()});

    // By identifier; an unknown one changes nothing.
    controller.select(QString("Three"));
    EXPECT_TRUE(controller.toolbarItems()[2].toolbarItem->isChecked());
    EXPECT_EQ(controller.window()->windowTitle(), "Three title");
    controller.select(QString("Four"));
    EXPECT_EQ(controller.window()->windowTitle(), "Three title");
    EXPECT_EQ(shownViews(controller), QList<QWidget*>{controller.panes()[2]->view()});

    // Views are made once, however often their pane comes back.
    controller.select(QString("One"));
    // The second call selects the pane that is already shown. Together with the start and the
    // return from Three, One has been asked for three times, yet its view is loaded once.
    controller.select(QString("One"));
    EXPECT_EQ(shownViews(controller), QList<QWidget*>{controller.panes()[0]->view()});
    // The cast holds because sizedPanes fills the list with SizedPane objects only.
    EXPECT_EQ(static_cast<SizedPane*>(controller.panes()[0].get())->loads, 1);
}

TEST_F(PreferencesWindowTest, ContentTakesThePanesHeightBelowAFixedTopEdge)
{
    PreferencesWindowController controller(sizedPanes({{"Short", 140}, {"Tall", 460}, {"Unsized", 0}, {"Same", 460}}));
    PreferencesWindow* window = controller.window();
    window->show();
    ASSERT_TRUE(testing::waitFor([&] { return window->isVisible(); }));
    window->move(100, 150);
    // Read back after the move and not assumed to be 150, since the window's frame or the platform
    // may shift the content.
    const int top = window->geometry().top();

    // The heights go up from 140 to 460, down again, and then to a pane without a height, which
    // gets 300 and not the 140 of the pane before it. Same and Tall follow each other at 460, so
    // that change of pane needs no change of height.
    const struct {
        const char* pane;
        int contentHeight;
    } cases[] = {{"Tall", 460}, {"Short", 140}, {"Unsized", 300}, {"Same", 460}, {"Tall", 460}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        controller.select(QString(c.pane));
        // Applies the pending layout now; otherwise it would wait for the event loop and the old
        // height would be measured.
        window->layout()->activate();
        EXPECT_EQ(window->contentView()->height(), c.contentHeight);
        EXPECT_EQ(window->geometry().top(), top);
        EXPECT_EQ(window->width(), 420);
        EXPECT_EQ(window->windowTitle(), QString(c.pane) + " title");
    }
}

TEST_F(PreferencesWindowTest, EscapeHidesTheWindowWhichComesBackWithItsPane)
{
    PreferencesWindowController controller(sizedPanes({{"One", 120}, {"Two", 200}}));
    PreferencesWindow* window = controller.window();
    window->show();
    // Not the first pane, so that coming back with it differs from starting afresh.
    controller.select(QString("Two"));

    // A key other than Escape must leave the window open.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(window, &other);
    EXPECT_TRUE(window->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    // Escape only hides the window: the same object is shown again below and still has its
    // selection.
    EXPECT_FALSE(window->isVisible());

    window->show();
    EXPECT_EQ(window->windowTitle(), "Two title");
    EXPECT_EQ(controller.selection()->paneViewController, controller.panes()[1].get());
}

TEST_F(PreferencesWindowTest, FrameIsKeptInTheDefaultsAndRestored)
{
    QRect kept;
    {
        // The inner block destroys the first controller before the second is made, so the frame
        // can only pass between them through the defaults store.
        PreferencesWindowController controller(sizedPanes({{"One", 120}}));
        controller.window()->show();
        controller.window()->move(40, 60);
        // Taken from the window after the move, so the test does not depend on the platform
        // placing it exactly at 40, 60.
        kept = controller.window()->geometry();
        controller.window()->close();
        // The stored form is a list of x, y, width and height in that order, written by the time
        // close() returns.
        EXPECT_EQ(DefaultsStore::standard().object(PreferencesWindow::frameDefaultsKey),
                  QVariant(QVariantList{kept.x(), kept.y(), kept.width(), kept.height()}));
    }
    PreferencesWindowController again(sizedPanes({{"One", 120}}));
    // The second window is never shown, so the frame must be restored during construction.
    EXPECT_EQ(again.window()->geometry(), kept);

    // A frame no screen shows any more is dropped for the centre of the screen.
    ASSERT_TRUE(DefaultsStore::standard().setObject(PreferencesWindow::frameDefaultsKey, QVariantList{-9000, -9000, 420, 300}));
    // The stored frame ends at x -8581 (-9000 + 420 - 1), far from a screen that starts at 0. The
    // window reads the defaults by itself, without a controller.
    PreferencesWindow offScreen;
    EXPECT_TRUE(QApplication::primaryScreen()->availableGeometry().intersects(offScreen.geometry()));
}

TEST(StandardPreferencePanesTest, GeneralLocationUpdateInThisOrder)
{
    const auto panes = standardPreferencePanes();
    QStringList identifiers, titles;
    for (const auto& pane : panes) {
        identifiers << pane->paneIdentifier();
        titles << pane->paneTitle();
        EXPECT_FALSE(pane->paneImage().isNull()) << pane->paneIdentifier().toStdString();
        // Listing the panes must not build their views.
        EXPECT_FALSE(pane->isViewLoaded());
    }
    EXPECT_EQ(identifiers, (QStringList{"GeneralPreference", "LocationPreference", "UpdatePreference"}));
    EXPECT_EQ(titles, (QStringList{"General", "Location", "Update"}));
}

// Each standard pane keeps its controls clear of the window's edges, and its push buttons keep
// their titles clear of their frames.
TEST_F(PreferencesWindowTest, StandardPanesLeaveRoomAroundTheirControls)
{
    PreferencesWindowController controller(standardPreferencePanes());
    PreferencesWindow* window = controller.window();
    window->show();
    ASSERT_TRUE(testing::waitFor([&] { return window->isVisible(); }));
    const int margin = PreferencesPaneViewController::paneMargin;
    for (const char* pane : {"GeneralPreference", "LocationPreference", "UpdatePreference"}) {
        SCOPED_TRACE(pane);
        controller.select(QString::fromLatin1(pane));
        // The controls' places and sizes are read next, so the newly selected pane has to be laid
        // out first.
        window->layout()->activate();
        QWidget* content = window->contentView();
        // The part of the content that controls may use: the margin is taken off all four sides.
        const QRect inside = content->rect().adjusted(margin, margin, -margin, -margin);
        const QList<QWidget*> controls = content->findChildren<QWidget*>();
        for (QWidget* control : controls) {
            // Hidden controls take no room. Direct children of the content are skipped too: that
            // is the pane's view itself, which may reach the edges.
            if (!control->isVisibleTo(content) || control->parentWidget() == content) continue;
            // A control's own position is relative to its parent, which may be nested, so it is
            // mapped to the content before the comparison.
            const QRect frame(control->mapTo(content, QPoint(0, 0)), control->size());
            EXPECT_TRUE(inside.contains(frame)) << control->metaObject()->className() << " at " << frame.y();
        }
        for (const QPushButton* button : content->findChildren<QPushButton*>()) {
            const QFontMetrics metrics = button->fontMetrics();
            // The padding counts twice, once for each side of the title; the height below is
            // checked the same way for top and bottom.
            EXPECT_GE(button->width(),
                      metrics.horizontalAdvance(button->text()) + 2 * PreferencesPaneViewController::buttonHorizontalPadding)
                << button->text().toStdString();
            EXPECT_GE(button->height(), metrics.height() + 2 * PreferencesPaneViewController::buttonVerticalPadding)
                << button->text().toStdString();
        }
    }
}

} // namespace
} // namespace corvane
