// The settings sidebar of the built program, used as a user does: found through the AT-SPI tree,
// operated with the pointer and keys through XTest, its effect read from the screen and from the
// saved package.
#include "Corvane/settings/SettingsObject.h"
#include "platform/system/X11Clipboard.h"
#include "tests/app/DrivenProgramTest.h"

#include <QBuffer>
#include <QPainter>
#include <QRect>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace corvane {
namespace {

using testing::AccessibleNode;
using testing::AccessibleQuery;
using testing::AccessibleState;
using testing::AccessibleTree;

using testing::screenshotPng;

class SidebarProgramTest : public testing::DrivenProgramTest {
protected:
    // How many windows the test's display shows, where only the program has any. A popup (a
    // popover, a combo box's list) is not in the accessible tree, nor does it name its process: it
    // shows as one more window, which under load comes, and goes, a while after the click or key
    // that opens or closes it.
    int mappedWindows() const
    {
        return int(std::ranges::count_if(windows.topLevelWindows(), [](const auto& window) { return window.mapped; }));
    }
    bool popupShows(int before) const
    {
        for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(100))
            if (mappedWindows() > before) return true;
        return false;
    }
    bool popupGone(int before) const
    {
        for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(100))
            if (mappedWindows() <= before) return true;
        return false;
    }
};

// A pasted screenshot restyled from the sidebar: every change is one undo step, a slider's drag
// too; Undo and Redo give back each look's pixels; the package holds the last look 3 s later, and
// a restart shows it again.
TEST_F(SidebarProgramTest, EachChangeOfTheLookIsOneUndoStepSavedAndShownAgainAfterARestart)
{
    QProcess& first = launch();
    ASSERT_TRUE(application);
    ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(first);
    const auto sidebar = control({"Settings", "filler"});
    ASSERT_TRUE(sidebar && tree->waitForState(*sidebar, AccessibleState::showing));

    auto clipboard = X11Clipboard::open(display.name().toStdString());
    ASSERT_TRUE(clipboard);
    ASSERT_TRUE(clipboard->publish(screenshotPng(), "image/png"));
    ASSERT_TRUE(clickOn({"Preview"}));
    chord({XK_Control_L}, XK_v);
    ASSERT_TRUE(control({"Padding", "slider", "Image options"})) << "the image panels are shown" << errors(first);
    std::vector<QImage> looks{settledPreview()};
    ASSERT_FALSE(looks.back().isNull());

    const auto drag = [&](const AccessibleQuery& query, double fromX, double fromY, double toX, double toY) {
        const auto place = placeOf(query);
        ASSERT_TRUE(place) << query.name.toStdString();
        const auto at = [&](double x, double y) {
            return QPoint(place->left() + int(x * place->width()), place->top() + int(y * place->height()));
        };
        user.drag(at(fromX, fromY).x(), at(fromX, fromY).y(), at(toX, toY).x(), at(toX, toY).y());
    };
    // Roles keep the rows' labels out: a click on a label is a click on its panel, which folds it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"padding", [&] {
             // From the handle, wherever the look put it, to the other half of the groove.
             const AccessibleQuery padding{"Padding", "slider", "Image options"};
             const auto value = tree->value(*control(padding));
             ASSERT_TRUE(value && value->maximum > value->minimum);
             const double at = (value->current - value->minimum) / (value->maximum - value->minimum);
             const double handle = 0.04 + 0.92 * at;
             drag(padding, handle, 0.5, at > 0.5 ? 0.15 : 0.85, 0.5);
         }},
        {"shadow", [&] { ASSERT_TRUE(clickOn({"Shadow", "check box", "Image options"})); }},
        {"rotation", [&] { drag({"Rotation", "dial", "Image options"}, 0.5, 0.1, 0.1, 0.5); }},
        {"perspective", [&] {
             const int before = mappedWindows();
             ASSERT_TRUE(clickOn({"Perspective Settings", "push button", "Image options"}));
             // Popups are not in the accessible tree (Qt leaves them out): the pad's popover opens
             // beside its button, to the left at the screen's edge, 200 points square around the pad.
             const auto button = placeOf({"Perspective Settings", "push button", "Image options"});
             ASSERT_TRUE(button);
             ASSERT_TRUE(popupShows(before)) << "the pad's popover shows";
             const QRect padArea(button->left() - 200, button->center().y() - 100, 200, 200);
             const QRect pad = padArea.adjusted(10, 10, -10, -10);
             user.drag(pad.center().x(), pad.center().y(), pad.left() + pad.width() * 4 / 5, pad.top() + pad.height() / 4);
             chord({}, XK_Escape);
             ASSERT_TRUE(popupGone(before)) << "the popover is gone before the next click";
         }},
        {"background type", [&] {
             const int before = mappedWindows();
             ASSERT_TRUE(clickOn({"", "combo box", "Background", true}));
             // Keys typed before the list shows would reach the box itself.
             ASSERT_TRUE(popupShows(before)) << "the list of background types shows";
             chord({}, XK_Up);
             chord({}, XK_Return);
             ASSERT_TRUE(popupGone(before)) << "the list is gone before the next click";
         }},
        {"background", [&] { ASSERT_TRUE(clickOn({"Background", "check box", "Background"})); }},
        {"logo", [&] { ASSERT_TRUE(clickOn({"Logo", "check box", "Logo"})); }},
        {"logo picture", [&] {
             ASSERT_TRUE(clickOn({"Picture", "", "Logo"}));
             chord({XK_Control_L}, XK_v);
         }},
    };
    // Switching the shadow or the logo on shows nothing by itself (no shadow size, no picture yet).
    const auto shows = [](const char* what) { return std::string(what) != "shadow" && std::string(what) != "logo"; };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        looks.push_back(settledPreview(shows(what) ? looks.back() : QImage()));
        ASSERT_FALSE(looks.back().isNull());
        if (shows(what)) {
            EXPECT_NE(looks.back(), looks[looks.size() - 2]);
        }
        keepScreenshot(QStringLiteral("sidebar-%1").arg(looks.size()));
    }

    // One undo step per change, a slider's drag too: as many Undos as changes lead back to the
    // pasted look, one fewer does not; as many Redos give the last look again.
    ASSERT_TRUE(clickOn({"Preview"}));
    for (std::size_t step = 1; step < changes.size(); ++step) chord({XK_Control_L}, XK_z);
    EXPECT_NE(settledPreview(looks.back()), looks.front()) << "one Undo fewer than the changes";
    chord({XK_Control_L}, XK_z);
    EXPECT_TRUE(previewBecomes(looks.front())) << "Undo of every change";
    for (std::size_t step = 0; step < changes.size(); ++step) chord({XK_Control_L, XK_Shift_L}, XK_z);
    EXPECT_TRUE(previewBecomes(looks.back())) << "Redo of every change";

    // The save comes 3 s after the last change.
    QThread::msleep(4000);
    const std::optional<SnapshotSettings> saved = savedPictureSettings();
    ASSERT_TRUE(saved);
    SettingsObject look;
    look.update(*saved);
    EXPECT_GT(look.imageContentPadding(), 30);
    EXPECT_TRUE(look.imageDrawShadow());
    EXPECT_NE(look.imageRotation(), 0);
    EXPECT_NE(look.imagePerspectivePoint(), QPointF(0, 0));
    EXPECT_FALSE(look.drawBackground());
    EXPECT_EQ(look.backgroundType(), "color");
    EXPECT_TRUE(look.drawLogo());
    EXPECT_FALSE(look.logoImage().isNull());

    // A loaded machine (a sanitizer build beside other tests) can take long to wind a program down.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(90000) && first.exitStatus() == QProcess::NormalExit) << errors(first);
    QProcess& second = launch();
    ASSERT_TRUE(application);
    const auto reopened = control({"Settings", "filler"});
    ASSERT_TRUE(reopened && tree->waitForState(*reopened, AccessibleState::showing)) << "the sidebar as it was left";
    EXPECT_TRUE(previewBecomes(looks.back())) << errors(second);
}

} // namespace
} // namespace corvane
