/*
 * Drives the program's Qt controls as real widgets and checks what a user or a layout would meet:
 * scroll positions, size hints, fonts, clicks, menus and drawn pixels. Behaviour is switched
 * through public members, such as exchangeScrollWheel or the click closures, and read back mainly
 * through Qt's own getters. Where geometry or delivered events matter, the widget is shown, and
 * its layout activated if it has one, before anything is measured. The tests build their own
 * controls and share no state, so their order does not matter.
 */
#include "Corvane/controls/ColoredView.h"
#include "Corvane/controls/ControlFont.h"
#include "Corvane/controls/ImageButton.h"
#include "Corvane/controls/ImageDrawing.h"
#include "Corvane/controls/Label.h"
#include "Corvane/controls/PopUpButton.h"
#include "Corvane/controls/SwitchButton.h"
#include "Corvane/controls/WFButton.h"
#include "Corvane/controls/WFCollectionView.h"
#include "Corvane/controls/WFDisclosureButton.h"
#include "Corvane/controls/WFPopUpButton.h"
#include "Corvane/controls/WFScrollView.h"
#include "Corvane/settings/OptionLists.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/WidgetMouse.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::clickMouse;
using testing::pressMouse;
using testing::sendMouse;

// One wheel event and the bars it has to move. A bar counts as scrolled once its value is above
// zero, so a row fixes the axis and not the distance.
struct WheelCase {
    bool exchange;
    QPoint angle; // (horizontal, vertical), as the wheel reports it
    QPoint pixels; // a touchpad's deltas, read before the angle
    bool scrollsHorizontally;
    bool scrollsVertically;
};

TEST(ScrollViewTest, OnlyAPurelyVerticalWheelIsExchanged)
{
    for (const WheelCase& c : {
             // Exchanged, (0, -120) acts as (-120, 0) and moves the horizontal bar. The deltas are
             // negative because the bars start at 0, their minimum, and a positive delta could not
             // move them. Were (-60, -120) exchanged as well, -120 would become the horizontal
             // part and win, which its row rules out.
             WheelCase{true, {0, -120}, {}, true, false},
             WheelCase{false, {0, -120}, {}, false, true},
             WheelCase{true, {-120, 0}, {}, true, false},
             WheelCase{true, {-60, -120}, {}, false, true}, // both axes: unchanged, the larger wins
             WheelCase{false, {-120, 0}, {}, true, false},
             WheelCase{true, {0, -120}, {0, -40}, true, false},
             WheelCase{false, {0, -120}, {0, -40}, false, true},
         }) {
        // A fresh view for each case, so that both bars start at 0 again.
        WFScrollView view;
        view.exchangeScrollWheel = c.exchange;
        auto* content = new QWidget;
        // Far larger than the 200 by 200 view in both directions, so either bar has room to move.
        content->setFixedSize(2000, 2000);
        view.setWidget(content);
        view.resize(200, 200);
        view.show();
        const QPointF inside(50, 50);
        QWheelEvent wheel(inside, view.viewport()->mapToGlobal(inside), c.pixels, c.angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the bars can be read straight away.
        QApplication::sendEvent(view.viewport(), &wheel);
        const std::string label = "angle " + std::to_string(c.angle.x()) + "," + std::to_string(c.angle.y()) +
                                  (c.exchange ? " exchanged" : " plain");
        EXPECT_EQ(view.horizontalScrollBar()->value() > 0, c.scrollsHorizontally) << label;
        EXPECT_EQ(view.verticalScrollBar()->value() > 0, c.scrollsVertically) << label;
    }
}

TEST(PopUpButtonTest, HeightIsFixedWidthIsTheContents)
{
    for (const double pointSize : {6.0, 13.0, 40.0}) {
        WFPopUpButton fixed;
        QComboBox plain;
        // Both boxes get the same font and entry, so the plain one gives the width to expect at
        // each size. The cast gives the list a single element type.
        for (QComboBox* box : {static_cast<QComboBox*>(&fixed), &plain}) {
            QFont font = box->font();
            font.setPointSizeF(pointSize);
            box->setFont(font);
            box->addItem("A rather long entry of the menu");
        }
        EXPECT_EQ(fixed.sizeHint().height(), popUpButtonHeight) << pointSize;
        EXPECT_EQ(fixed.sizeHint().width(), plain.sizeHint().width()) << pointSize;
    }
}

TEST(ControlSizeTest, FontFollowsTheSizeAndKeepsItsFace)
{
    Label bold("Title");
    QFont boldFont = bold.font();
    boldFont.setBold(true);
    boldFont.setFamily("DejaVu Serif");
    bold.setFont(boldFont);
    // The font is set before the size, so this call has to change the pixel size alone and leave
    // weight and family as they were.
    bold.setControlSize(ControlSize::small);
    EXPECT_EQ(bold.controlSize(), ControlSize::small);
    EXPECT_TRUE(bold.font().bold());
    EXPECT_EQ(bold.font().family(), "DejaVu Serif");
    EXPECT_EQ(bold.font().pixelSize(), 11);

    // Without a font of its own the control takes the system font at that size.
    QFont applicationFont = QApplication::font();
    PopUpButton popUp;
    popUp.setControlSize(ControlSize::mini);
    applicationFont.setPixelSize(9);
    // Whole fonts are compared, so family, weight and style must come from the application font
    // too, not just the 9 pixels.
    EXPECT_EQ(popUp.font(), applicationFont);

    EXPECT_LT(systemFontSize(ControlSize::mini), systemFontSize(ControlSize::small));
    EXPECT_LT(systemFontSize(ControlSize::small), systemFontSize(ControlSize::regular));
}

// The settings panels size their rows with the controls' own type, whose raw values are stored.
TEST(ControlSizeTest, SettingsSizeTheirRowsWithTheControlsType)
{
    Label row("Row");
    row.setControlSize(settingsControlSize());
    EXPECT_EQ(row.controlSize(), ControlSize::small);
    EXPECT_EQ(row.font().pixelSize(), 11);

    // The numbers do not follow the size: mini is 2 and small 1, yet mini has the smaller font,
    // and large comes last. Compare sizes by systemFontSize, not by raw value.
    const std::pair<ControlSize, int> rawValues[] = {
        {ControlSize::regular, 0}, {ControlSize::small, 1}, {ControlSize::mini, 2}, {ControlSize::large, 3}};
    for (const auto& [size, raw] : rawValues) EXPECT_EQ(static_cast<int>(size), raw);
}

TEST(LabelTest, LooksLikeTextAndMayClaimNoWidth)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* labelInRow = new Label("Some label text");
    layout->addWidget(labelInRow);
    Label& label = *labelInRow;
    EXPECT_FALSE(label.autoFillBackground());
    EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(label.textInteractionFlags(), Qt::NoTextInteraction);

    // Taken before the flag is set, as only the width may change afterwards; the height is
    // compared with this one.
    const QSize natural = label.sizeHint();
    EXPECT_GT(natural.width(), 0);
    label.noIntrinsicContentSize = true;
    EXPECT_EQ(label.sizeHint(), QSize(Label::noIntrinsicMetric, natural.height()));

    // In a layout it can then be squeezed below its text's width.
    row.resize(20, 40);
    row.show();
    // Lays the row out now instead of when the event loop next runs, so the width below is the
    // final one.
    layout->activate();
    EXPECT_LE(label.width(), 20);
}

TEST(ColoredViewTest, OpaqueUnlessClear)
{
    struct Case {
        RgbaColor color;
        bool opaque;
    };
    for (const Case& c : {
             Case{ColoredView::clearColor, false},
             Case{{1, 0, 0, 0.5}, true},
             Case{{1, 1, 1, 0}, true}, // transparent, but not the clear colour
             Case{{0, 0, 0, 1}, true},
         }) {
        ColoredView view;
        EXPECT_FALSE(view.isOpaque());
        // Opacity is decided by comparing with the clear colour, not by alpha: (1, 1, 1, 0) is
        // fully transparent and still counts as opaque. A new view is not opaque until a colour is
        // assigned.
        view.backgroundColor = c.color;
        EXPECT_EQ(view.isOpaque(), c.opaque) << c.color.red << " " << c.color.alpha;
    }
}

TEST(ButtonTest, ClosuresAreOptional)
{
    WFButton button;
    // Neither call has a closure yet, and the later showMenu gets a null menu. All three must
    // simply return.
    button.onClick();
    button.showMenu();
    button.clickShouldShowMenu = [](WFButton&) -> QMenu* { return nullptr; };
    button.showMenu();

    int clicks = 0;
    WFButton* clicked = nullptr;
    button.onClickAction = [&](WFButton& b) {
        ++clicks;
        clicked = &b;
    };
    // The test makes this connection itself. A second one to the same slot would bring the count
    // below to 2.
    QObject::connect(&button, &QPushButton::clicked, &button, &WFButton::onClick);
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, &button);
}

TEST(ButtonTest, MenuOpensBelowTheButton)
{
    QWidget window;
    window.resize(300, 200);
    auto* button = new WFButton(&window);
    button->setGeometry(40, 30, 80, 24);
    window.show();
    QMenu menu;
    menu.addAction("First");
    // The menu lives on the test's stack, so the closure only lends it to the button.
    button->clickShouldShowMenu = [&](WFButton&) { return &menu; };
    button->showMenu();
    ASSERT_TRUE(testing::waitFor([&] { return menu.isVisible(); }));
    // The point (0, 24) in the button, its lower left corner. Mapping it to the screen keeps the
    // check independent of where the window was placed.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
    menu.close();
}

TEST(ImageButtonTest, TwentyByTwentyWhateverTheImageAndClickNamesTheButton)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* button = new ImageButton;
    // Both the 200 by 120 picture and the 400 by 300 row press for a larger button, so a size
    // taken from either would show.
    QPixmap big(200, 120);
    big.fill(Qt::blue);
    button->setIcon(QIcon(big));
    layout->addWidget(button);
    row.resize(400, 300);
    row.show();
    layout->activate();
    EXPECT_EQ(button->size(), QSize(ImageButton::sideLength, ImageButton::sideLength));

    QObject* sender = nullptr;
    int clicks = 0;
    button->buttonClickedHandler = [&](QObject* s) {
        sender = s;
        ++clicks;
    };
    clickMouse(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, button);

    ImageButton silent;
    silent.click(); // no handler: nothing happens
}

TEST(DisclosureButtonTest, UntitledAndTogglesOnEachClick)
{
    WFDisclosureButton button;
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(button.arrowType(), Qt::RightArrow);
    button.click();
    EXPECT_TRUE(button.isChecked());
    // The arrow follows the checked state: right while unchecked, down while checked.
    EXPECT_EQ(button.arrowType(), Qt::DownArrow);
    button.click();
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(button.arrowType(), Qt::RightArrow);
}

// A switch turned by a click or by an assistive technology's toggle tells each as the user's
// edit; one set from code tells nothing.
TEST(SwitchButtonTest, AClickAndAnAccessibleToggleAreEditsAndACodeSetIsNot)
{
    SwitchButton control;
    std::vector<bool> edits;
    QObject::connect(&control, &SwitchButton::valueEdited, [&](bool on) { edits.push_back(on); });
    control.setValue(true);
    EXPECT_TRUE(control.isChecked());
    EXPECT_TRUE(edits.empty()) << "set from code";

    control.click();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    // Asserted first, as the interface is dereferenced in the lines after it.
    ASSERT_TRUE(accessible && accessible->actionInterface());
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The switch was set to true from code, so the click turns it off and the toggle on again:
    // false, then true. The code's own true must not appear.
    EXPECT_EQ(edits, (std::vector<bool>{false, true}));
    EXPECT_TRUE(control.isChecked());
}

// The picture replaces what lay under it, transparent parts included; an empty source rectangle
// draws the whole picture, another one only that part.
TEST(ImageDrawingTest, DrawHighQualityCopiesTheChosenPartScaled)
{
    QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgba(0, 0, 255, 255));
    // The right pixel is fully clear, to tell replacing from blending.
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
    struct Case {
        const char* name;
        QRectF from;
        QRgb left, right;
    };
    const Case cases[] = {
        {"whole picture", QRectF(), qRgba(0, 0, 255, 255), qRgba(0, 0, 0, 0)},
        {"its transparent half", QRectF(1, 0, 1, 1), qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
        {"its blue half", QRectF(0, 0, 1, 1), qRgba(0, 0, 255, 255), qRgba(0, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        QImage target(40, 20, QImage::Format_ARGB32_Premultiplied);
        // Red would show through the clear half if the picture were blended over it; the expected
        // 0 means it was replaced.
        target.fill(Qt::red);
        {
            QPainter painter(&target);
            drawHighQuality(painter, picture, QRectF(0, 0, 40, 20), c.from);
            // Source-over is a new painter's default, so any mode set while drawing has to be put
            // back.
            EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver) << "the painter is left as found";
        }
        // Scaled to 40 wide, each source pixel covers 20 columns. Columns 2 and 37 lie far from
        // the seam at 20, where smooth scaling may mix the two.
        EXPECT_EQ(target.pixel(2, 10), c.left) << c.name;
        EXPECT_EQ(target.pixel(37, 10), c.right) << c.name;
    }
}

TEST(CollectionViewTest, NeverTakesTheFocus)
{
    QWidget window;
    auto* collection = new WFCollectionView(&window);
    window.show();
    // Focus is tried both ways, by a click and by a direct call. The click goes to the viewport,
    // the child that covers the content and receives the mouse.
    clickMouse(collection->viewport());
    collection->setFocus();
    EXPECT_FALSE(collection->hasFocus());
}

} // namespace
} // namespace corvane
