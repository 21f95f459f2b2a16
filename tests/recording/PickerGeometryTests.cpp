// The picker's arithmetic without a window: drawn rectangles, the label, the loupe.
#include "Corvane/recording/PickerCandidates.h"
#include "Corvane/recording/PickerGeometry.h"
#include "Corvane/recording/WindowScreenView.h"
#include "Corvane/recording/WindowSelectionState.h"
#include "platform/capture/ScreenSpace.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>

namespace corvane {
namespace {

using SelectionType = Selection::SelectionType;

TEST(PickerSelectionRect, DragsGiveRectanglesWithBothCornersInside)
{
    const struct {
        const char* name;
        QPoint start, end, clampedEnd;
        SelectionType type;
        QRect expected;
        bool picked;
    } cases[] = {
        {"down right", {100, 100}, {199, 149}, {199, 149}, SelectionType::snapshot, {100, 100, 100, 50}, true},
        {"up left", {199, 149}, {100, 100}, {100, 100}, SelectionType::snapshot, {100, 100, 100, 50}, true},
        {"11 by 11 is an area", {100, 100}, {110, 110}, {110, 110}, SelectionType::snapshot, {100, 100, 11, 11}, true},
        {"10 by 40 is not", {100, 100}, {109, 139}, {109, 139}, SelectionType::snapshot, {100, 100, 10, 40}, false},
        {"a strip is shown but not picked", {0, 0}, {199, 7}, {199, 7}, SelectionType::snapshot, {0, 0, 200, 8}, false},
        // (0, 0) is a desktop's corner like any other point.
        {"from the origin", {0, 0}, {49, 29}, {49, 29}, SelectionType::snapshot, {0, 0, 50, 30}, true},
        {"a recording ends on its screen", {600, 10}, {700, 40}, {639, 40}, SelectionType::record, {600, 10, 40, 31}, true},
        {"a snapshot spans screens", {600, 10}, {700, 40}, {639, 40}, SelectionType::snapshot, {600, 10, 101, 31}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSelectionState state;
        state.selectionType = c.type;
        state.beginDrag(c.start);
        state.dragTo(c.end, c.clampedEnd);
        EXPECT_EQ(state.selectionRect(), c.expected);
        EXPECT_EQ(isPickedArea(state.selectionRect()), c.picked);
    }
}

TEST(PickerSelectionRect, NoRectangleWithoutAPressAndAMove)
{
    WindowSelectionState state;
    state.dragTo({50, 50}, {50, 50}); // a move with no press
    EXPECT_TRUE(state.selectionRect().isEmpty());
    state.beginDrag({10, 10}); // a click: pressed, never moved
    EXPECT_TRUE(state.selectionRect().isEmpty());
    state.dragTo({40, 40}, {40, 40});
    EXPECT_EQ(state.selectionRect(), QRect(10, 10, 31, 31));
    state.beginDrag({70, 70}); // a new press forgets the last drag's end
    EXPECT_TRUE(state.selectionRect().isEmpty());
}

TEST(PickerLabel, TextAsPrintfWritesIt)
{
    EXPECT_EQ(pickerLabelText({5, 12}, {}), "x:0005\ny:0012");
    EXPECT_EQ(pickerLabelText({-120, 7}, {}), "x:-120\ny:0007");
    EXPECT_EQ(pickerLabelText({5, 12}, {0, 0, 8, 8}), "x:0005\ny:0012");
    EXPECT_EQ(pickerLabelText({300, 40}, {100, 100, 200, 8}), "x:0300 w:0200\ny:0040 h:0008");
}

// The label reads the pointer as X11 tools do, from the root's top-left corner, on whichever
// panel it is and wherever the main display lies.
TEST(PickerLabel, ReadsThePointerInRootCoordinates)
{
    const struct {
        const char* name;
        QRect mainDisplay, panel; // root coordinates
        QPoint pointer;
    } cases[] = {
        {"1080 lines, y:500", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {640, 500}},
        {"the top row", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {7, 0}},
        {"a taller screen right of the main one", {0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {2000, 1000}},
        {"a screen left of the main one", {1280, 0, 1920, 1080}, {0, 0, 1280, 1024}, {100, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelPlace place{ScreenSpace(c.mainDisplay), {}};
        place.frame = place.space.toScreen(c.panel);
        const QPoint inView = place.toView(place.space.toScreen(c.pointer));
        EXPECT_EQ(pickerLabelText(place.toRoot(inView), {}),
                  QString::asprintf("x:%04d\ny:%04d", c.pointer.x(), c.pointer.y()));
    }
}

TEST(PickerLabel, StaysInsideThePanelWithTheIconNextToTheCursor)
{
    const QRect frame(0, 0, 640, 480);
    const QSize text(60, 24);
    const struct {
        const char* name;
        QPoint mouse;
        int icon;
        QRect label, iconSlot;
    } cases[] = {
        {"above right", {100, 100}, 0, {102, 102, 60, 24}, {}},
        {"recording: icon on the left", {100, 100}, 32, {102, 102, 92, 24}, {102, 102, 32, 24}},
        {"near the right edge", {600, 100}, 32, {506, 102, 92, 24}, {566, 102, 32, 24}},
        {"near the top edge", {100, 470}, 0, {102, 444, 60, 24}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PickerLabelLayout layout = pickerLabelLayout(c.mouse, text, c.icon, frame);
        EXPECT_EQ(layout.label, c.label);
        EXPECT_EQ(layout.icon, c.iconSlot);
        EXPECT_FALSE(layout.text.intersects(layout.icon));
    }
}

TEST(PickerLoupe, PlacedBesideTheCursorAndAwayFromTheLabel)
{
    const QRect frame(0, 0, 640, 480);
    const QSize loupe(112, 112);
    const struct {
        const char* name;
        QPoint mouse;
        QRect label;
        QPoint origin;
    } cases[] = {
        {"below right", {100, 300}, {102, 302, 60, 24}, {102, 186}},
        {"left near the right edge", {600, 300}, {538, 302, 60, 24}, {486, 186}},
        // Above the cursor, then over the label: pushed up by its height.
        {"bottom-right corner", {600, 20}, {538, 22, 60, 24}, {486, 48}},
        // Label below the cursor (top edge): the loupe below it moves down past it.
        {"label below", {100, 470}, {102, 444, 60, 24}, {102, 330}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(magnifierOrigin(c.mouse, loupe, c.label, frame), c.origin);
    }
}

TEST(PickerLoupe, TabCyclesTheSizes)
{
    Magnifier loupe;
    std::vector<int> sides{loupe.frame.width()};
    for (int press = 0; press < 4; ++press) {
        loupe.magnifierSize = Magnifier::next(loupe.magnifierSize);
        loupe.updateFrame();
        EXPECT_EQ(loupe.frame.width(), loupe.frame.height());
        sides.push_back(loupe.frame.width());
    }
    EXPECT_EQ(sides, (std::vector<int>{112, 212, 512, 712, 112}));
}

// Two screens side by side, each picture a gradient of its own so that any pixel tells where it
// was read.
std::vector<ScreenPicture> twoScreenPictures()
{
    std::vector<ScreenPicture> screens;
    for (int index = 0; index < 2; ++index) {
        QImage picture(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, index * 200));
        screens.push_back({QRect(index * 640, 0, 640, 480), picture});
    }
    return screens;
}

TEST(PickerLoupe, SamplesTheScreenUnderThePointAndShiftsAtEdges)
{
    const auto screens = twoScreenPictures();
    const struct {
        const char* name;
        QPoint coordinate;
        int xOffset, yOffset;
        QRgb topLeft; // the first sampled pixel
    } cases[] = {
        // Screen space has y up: point y 300 is picture row 179; the square's top row is 5 above.
        {"inside the first", {100, 300}, 0, 0, qRgb(95, 174, 0)},
        {"two from the left edge", {2, 300}, -3, 0, qRgb(0, 174, 0)},
        {"two from the bottom edge", {100, 2}, 0, -3, qRgb(95, (479 - 10) % 256, 0)},
        {"at the top right corner", {639, 479}, 5, 5, qRgb(629 % 256, 0, 0)},
        {"on the second screen", {740, 300}, 0, 0, qRgb(95, 174, 200)},
        {"two from the second's left edge", {642, 300}, -3, 0, qRgb(0, 174, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Magnifier loupe;
        loupe.coordinate = c.coordinate;
        loupe.updateImage(screens);
        ASSERT_EQ(loupe.backedImage.size(), QSize(11, 11));
        EXPECT_EQ(loupe.xOffset, c.xOffset);
        EXPECT_EQ(loupe.yOffset, c.yOffset);
        EXPECT_EQ(loupe.backedImage.pixel(0, 0), c.topLeft);
    }
    Magnifier off;
    off.coordinate = {2000, 10};
    off.updateImage(screens);
    EXPECT_TRUE(off.backedImage.isNull());
}

// The image is taken once per point, the first point included: a point that gave none (over
// no screen) is not taken again until the mouse moves, as the frozen pictures cannot change.
TEST(PickerLoupe, TakesItsImageOncePerPoint)
{
    const auto screens = twoScreenPictures();
    const std::vector<ScreenPicture> none;
    // A screen under that point too, which only a second look would find.
    std::vector<ScreenPicture> wider = screens;
    wider.push_back({QRect(1280, 0, 1280, 480), screens.front().picture.scaled(1280, 480)});
    const QRect viewFrame(0, 0, 640, 480);
    const QRect label(0, 0, 1, 1);
    const struct {
        const char* name;
        QPoint point;
        const std::vector<ScreenPicture>* screens;
        bool image;
    } steps[] = {
        {"the initial point, placed first", {0, 0}, &screens, true},
        {"a point over no screen", {2000, 10}, &screens, false},
        {"the same point, not looked at again", {2000, 10}, &wider, false},
        {"another point", {100, 300}, &screens, true},
        {"the same point with no pictures keeps its image", {100, 300}, &none, true},
    };
    Magnifier loupe;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        loupe.place(QPoint(300, 300), label, viewFrame, step.point, *step.screens);
        EXPECT_EQ(loupe.coordinate, step.point);
        EXPECT_EQ(!loupe.backedImage.isNull(), step.image);
    }
}

TEST(PickerLoupe, OutlinesTheMouseCell)
{
    // Two from the left edge at `small`: the red column sits three cells left of the centre.
    Magnifier loupe;
    loupe.coordinate = {2, 240};
    loupe.updateImage(twoScreenPictures());
    QImage canvas(loupe.frame.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        loupe.draw(painter, canvas.height());
    }
    // The bands lie at whole cells from the loupe's left and bottom edges, the border's point not
    // counted: the column two cells from the left, the centre row (the mouse is not near the top
    // or bottom), whose bottom edge is 5 cells up from the bottom of the 112-point loupe.
    const struct {
        const char* name;
        QPoint pixel;
        bool red;
    } cases[] = {
        {"the column's left edge", {20, 3}, true},
        {"the column's right edge", {29, 3}, true},
        {"the grid line right of it", {31, 3}, false},
        {"inside the column", {24, 3}, false},
        {"the centre column", {51, 3}, false},
        {"the row's top edge", {3, 111 - 5 * 10 - 9}, true},
        {"the row's bottom edge", {3, 111 - 5 * 10}, true},
        {"the grid line above it", {3, 111 - 5 * 10 - 10}, false},
        {"the row below", {3, 111 - 5 * 10 + 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canvas.pixel(c.pixel) == qRgb(255, 0, 0), c.red) << c.name;
}

TEST(PickerLoupe, WithoutAPictureShowsWhatLiesBelow)
{
    // Over no screen there is nothing to enlarge: the cells stay clear, the grid and bands not.
    Magnifier loupe;
    loupe.coordinate = {2000, 10};
    loupe.updateImage(twoScreenPictures());
    ASSERT_TRUE(loupe.backedImage.isNull());
    const QRgb below = qRgb(20, 120, 60);
    QImage canvas(loupe.frame.size(), QImage::Format_RGB32);
    canvas.fill(below);
    {
        QPainter painter(&canvas);
        loupe.draw(painter, canvas.height());
    }
    EXPECT_EQ(canvas.pixel(6, 6), below) << "inside a cell";
    EXPECT_EQ(canvas.pixel(0, 6), qRgb(0, 0, 0)) << "the border";
    EXPECT_EQ(canvas.pixel(11, 6), qRgb(0, 0, 0)) << "the grid";
}

TEST(PickerDrawnArea, IsTheAccentAtAFifthOutlinedInTheAccentDarkenedByAFifth)
{
    // Over white: the fill lets four fifths of the white through; the outline is the accent with
    // 0.2 (51 of 255) taken from each component, limited at 0.
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        drawPickedArea(painter, QRect(5, 4, 20, 15), QColor(40, 120, 200));
    }
    const auto near = [](QRgb pixel, QRgb expected) {
        return std::abs(qRed(pixel) - qRed(expected)) <= 1 && std::abs(qGreen(pixel) - qGreen(expected)) <= 1 &&
               std::abs(qBlue(pixel) - qBlue(expected)) <= 1;
    };
    const struct {
        const char* name;
        QPoint pixel;
        QRgb expected;
    } cases[] = {
        {"the outline's left edge", {5, 10}, qRgb(0, 69, 149)},
        {"its bottom-right corner", {24, 18}, qRgb(0, 69, 149)},
        {"inside", {12, 10}, qRgb(212, 228, 244)},
        {"outside", {25, 10}, qRgb(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near(canvas.pixel(c.pixel), c.expected)) << c.name << ": " << std::hex << canvas.pixel(c.pixel);
}

TEST(PickerScreenSpace, CountsFromTheMainDisplaysBottomLeftCorner)
{
    // The main display right of another one and lower than the root's top: the label's numbers
    // start at its corner, negative on the display left of it.
    const ScreenSpace space(QRect(640, 100, 800, 600));
    const struct {
        const char* name;
        QPoint root, screen;
    } cases[] = {
        {"the main display's bottom-left pixel", {640, 699}, {0, 0}},
        {"its top-left pixel", {640, 100}, {0, 599}},
        {"on the display left of it", {520, 699}, {-120, 0}},
        {"above the main display", {700, 50}, {60, 649}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(space.toScreen(c.root), c.screen);
        EXPECT_EQ(space.toRoot(c.screen), c.root);
    }
    const QRect window(600, 150, 100, 50);
    EXPECT_EQ(space.toScreen(window), QRect(-40, 500, 100, 50));
    EXPECT_EQ(space.toRoot(space.toScreen(window)), window);
}

} // namespace
} // namespace corvane
