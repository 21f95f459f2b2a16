// Annotations in the built program, made as a user makes them: the toolbar's shape button and
// menus, drags and double clicks on the preview, keys; found through the AT-SPI tree, operated
// through XTest, read from the screen and from the saved package.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/settings/SettingsObject.h"
#include "platform/system/X11Clipboard.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/app/OverlayHandles.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <functional>

namespace corvane {
namespace {

using testing::AccessibleQuery;
using testing::boundsOf;
using testing::handleCentres;

class AnnotationsProgramTest : public testing::DrivenProgramTest {
protected:
    // The displayed content on the screen, found from a new rectangle's handles: the rectangle is
    // made at (0.4, 0.5) of the content, 0.3 of it wide and high, y up.
    QRectF content;

    // A point of the content, normalised with y up, on the screen.
    QPoint at(double x, double y) const
    {
        return QPointF(content.left() + x * content.width(), content.bottom() - y * content.height()).toPoint();
    }
    std::vector<QPointF> shownHandles()
    {
        const auto place = placeOf({"Preview"});
        if (!place) return {};
        std::vector<QPointF> found = handleCentres(windows.screenshot().copy(*place));
        for (QPointF& point : found) point += place->topLeft();
        return found;
    }
    // Waits for the handles of a selection to be shown; gives their centres.
    std::vector<QPointF> waitForHandles(std::size_t count)
    {
        std::vector<QPointF> found;
        for (const QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(150))
            if ((found = shownHandles()).size() == count) return found;
        return found;
    }
    // Opens a toolbar button's menu from its arrow and takes the item `index` (from 1) with keys.
    void chooseFromMenu(const AccessibleQuery& button, int index, bool arrowOnly = true)
    {
        const auto place = placeOf(button);
        ASSERT_TRUE(place) << button.name.toStdString();
        user.click(arrowOnly ? place->right() - 4 : place->center().x(), place->center().y());
        QThread::msleep(400);
        for (int step = 0; step < index; ++step) chord({}, XK_Down);
        chord({}, XK_Return);
        QThread::msleep(300);
    }
    void drag(QPoint from, QPoint to) { user.drag(from.x(), from.y(), to.x(), to.y()); }
    void typeText(const char* text)
    {
        for (const char* c = text; *c; ++c) chord({}, std::uint32_t(*c));
    }
};

// A pasted screenshot annotated with every tool: each addition, drag, style, edit and deletion is
// one undo step; Undo and Redo give back the pictures; the package holds the annotations and a
// restart shows them again.
TEST_F(AnnotationsProgramTest, EveryToolAnnotatesAndEachEditIsOneUndoStepKeptAfterARestart)
{
    QProcess& first = launch();
    ASSERT_TRUE(application);
    auto clipboard = X11Clipboard::open(display.name().toStdString());
    ASSERT_TRUE(clipboard && clipboard->publish(testing::screenshotPng(), "image/png"));
    ASSERT_TRUE(clickOn({"Preview"}));
    chord({XK_Control_L}, XK_v);
    std::vector<QImage> looks{settledPreview()};
    ASSERT_FALSE(looks.back().isNull()) << errors(first);
    int steps = 0;
    const auto step = [&](const char* what) {
        ++steps;
        looks.push_back(settledPreview(looks.back()));
        ASSERT_FALSE(looks.back().isNull()) << what;
        EXPECT_NE(looks.back(), looks[looks.size() - 2]) << what;
        keepScreenshot(QStringLiteral("annotations-%1-%2").arg(steps).arg(what));
    };

    // A stroke colour chosen with nothing selected is remembered for the next annotations (the
    // first start's "Clear" would leave a line unseen).
    chooseFromMenu({"Stroke Color", "button menu", "main"}, 2);
    EXPECT_EQ(settledPreview(), looks.back()) << "nothing to restyle";

    // The shape button adds a line first; the menu's rectangle shows where the content lies.
    ASSERT_TRUE(clickOn({"Shape", "button menu", "main"}));
    step("line");
    ASSERT_EQ(waitForHandles(2).size(), 2u) << "the new line is selected";
    chooseFromMenu({"Shape", "button menu", "main"}, 2);
    step("rectangle");
    const std::vector<QPointF> handles = waitForHandles(8);
    ASSERT_EQ(handles.size(), 8u) << "the new rectangle is selected, its eight handles shown";
    const QRectF frame = boundsOf(handles);
    const double width = frame.width() / 0.3, height = frame.height() / 0.3;
    content = QRectF(frame.left() - 0.4 * width, frame.bottom() + 0.5 * height - height, width, height);

    // Each shape dragged to a place of its own, clear of the handles of the next one.
    drag(at(0.55, 0.65), at(0.75, 0.25));
    step("rectangle moved");
    drag(at(0.5, 0.5), at(0.5, 0.05));
    step("line moved");
    chooseFromMenu({"Shape", "button menu", "main"}, 3);
    step("ellipse");
    drag(at(0.55, 0.65), at(0.2, 0.3));
    step("ellipse moved");
    chooseFromMenu({"Shape", "button menu", "main"}, 4);
    step("text");
    drag(at(0.4, 0.5), at(0.1, 0.85));
    step("text moved");

    // A click on nothing deselects; one on a hidden annotation selects it and shows its handles.
    user.click(at(0.97, 0.6).x(), at(0.97, 0.6).y());
    EXPECT_TRUE(waitForHandles(0).empty());
    user.click(at(0.75, 0.25).x(), at(0.75, 0.25).y());
    const std::vector<QPointF> reselected = waitForHandles(8);
    ASSERT_EQ(reselected.size(), 8u);
    EXPECT_NEAR(boundsOf(reselected).center().x(), at(0.75, 0.25).x(), 3);

    // Restyled with the width and colour menus.
    chooseFromMenu({"Line Width and Style", "button menu", "main"}, 4, false);
    step("width");
    chooseFromMenu({"Fill Color", "button menu", "main"}, 7);
    step("fill");
    chooseFromMenu({"Stroke Color", "button menu", "main"}, 6);
    step("stroke");

    // The text edited in place: a line break with Shift+Return, stored with Escape.
    const QPoint text = at(0.1, 0.85) + QPoint(8, -8);
    user.click(text.x(), text.y());
    user.click(text.x(), text.y(), std::chrono::milliseconds(0));
    ASSERT_TRUE(control({"Annotation text"})) << errors(first);
    chord({XK_Control_L}, XK_a);
    typeText("hello");
    chord({XK_Shift_L}, XK_Return);
    typeText("world");
    chord({}, XK_Escape);
    step("text edited");

    // The ellipse selected and deleted with the key.
    user.click(at(0.2, 0.3).x(), at(0.2, 0.3).y());
    ASSERT_EQ(waitForHandles(8).size(), 8u);
    chord({}, XK_Delete);
    step("ellipse deleted");

    // One undo step each: as many Undos lead back to the pasted picture, one fewer does not.
    for (int undo = 1; undo < steps; ++undo) chord({XK_Control_L}, XK_z);
    EXPECT_NE(settledPreview(looks.back()), looks.front()) << "one Undo fewer than the edits";
    chord({XK_Control_L}, XK_z);
    EXPECT_TRUE(previewBecomes(looks.front())) << "Undo of every edit";
    for (int redo = 0; redo < steps; ++redo) chord({XK_Control_L, XK_Shift_L}, XK_z);
    EXPECT_TRUE(previewBecomes(looks.back())) << "Redo of every edit";

    // The package holds them 3 s after the last change.
    QThread::msleep(4000);
    const std::optional<SnapshotSettings> saved = savedPictureSettings();
    ASSERT_TRUE(saved);
    SettingsObject look;
    look.update(*saved);
    const AnnotationSettingsList annotations = look.annotations();
    ASSERT_EQ(annotations.size(), 3);
    // A point of the screen is this much of the content.
    const double tolerance = 3.0 / content.width();
    const auto expectValues = [&](const AnnotationSettings& annotation, std::vector<double> expected) {
        ASSERT_GE(annotation.values.size(), expected.size()) << annotation.type.toStdString();
        for (std::size_t index = 0; index < expected.size(); ++index)
            EXPECT_NEAR(annotation.values[index], expected[index], tolerance) << annotation.type.toStdString() << " value " << index;
    };
    EXPECT_EQ(annotations[0]->type, "line");
    expectValues(*annotations[0], {0.4, 0.05, 0.6, 0.05});
    EXPECT_EQ(annotations[1]->type, "rectangle");
    expectValues(*annotations[1], {0.6, 0.1, 0.3, 0.3});
    EXPECT_EQ(annotations[1]->strokeWidth, 10);
    EXPECT_EQ(annotations[1]->fillColor, (RgbaColor{1, 0, 0, 1}));
    EXPECT_EQ(annotations[1]->strokeColor, (RgbaColor{128 / 255.0, 0, 0, 1})) << "\"Maroon\"";
    EXPECT_EQ(annotations[0]->strokeColor, (RgbaColor{0, 0, 0, 1})) << "the remembered \"Black\"";
    EXPECT_EQ(annotations[2]->type, "text");
    expectValues(*annotations[2], {0.1, 0.85});
    EXPECT_EQ(annotations[2]->text, "hello\nworld");

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(90000) && first.exitStatus() == QProcess::NormalExit) << errors(first);
    QProcess& second = launch();
    ASSERT_TRUE(application);
    EXPECT_TRUE(previewBecomes(looks.back())) << errors(second);
}

} // namespace
} // namespace corvane
