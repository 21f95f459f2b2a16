/*
 * Tests the sheet in which a picture's outer and inner overlay shapes are edited, first as a bare
 * controller and then opened on a window against a settings object. The controller works directly
 * on the shapes object it is given and fills in missing shapes. Opening through the window gives
 * it a copy instead, so the settings change only on OK. Whether by OK or by cancelling, closing
 * runs the end callback once and leaves the sheet to a deferred delete, which the tests force and
 * then observe through a QPointer.
 */
#include "Corvane/annotations/OverlayInteractiveView.h"
#include "Corvane/panels/OverlayDefineViewController.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/panels/OverlayShapesTesting.h"
#include "tests/support/GoldenImage.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::dragInView;
using testing::overlayShapes;
using Points = std::vector<wren::Point>;

QImage pictureOfSize(int width, int height, QColor color = QColor(40, 44, 52))
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    return picture;
}

// Searches at any depth below the sheet by exact text, so the titles used in the tests must match
// the sheet's labels; otherwise the result is null.
QPushButton* buttonTitled(const QWidget& sheet, const QString& title)
{
    for (auto* button : sheet.findChildren<QPushButton*>())
        if (button->text() == title) return button;
    return nullptr;
}

// Reduces the inner shapes to their corner lists, so two sets can be compared by position and
// order alone, without their borders.
std::vector<Points> innerCorners(const OverlayShapesObject& shapes)
{
    std::vector<Points> corners;
    for (const auto& shape : shapes.innerShapes) corners.push_back(shape.points());
    return corners;
}

// ---- the controller

struct DefaultsCase {
    const char* name;
    std::shared_ptr<OverlayShapesObject> given;
    wren::Rect outer;
    std::vector<wren::Rect> inner;
};

// Lets gtest print the case's name on a failure instead of the bytes of the struct.
void PrintTo(const DefaultsCase& defaults, std::ostream* os) { *os << defaults.name; }

class OverlayDefaultShapesTest : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(OverlayDefaultShapesTest, FillsInWhatIsMissingInTheGivenObject)
{
    const DefaultsCase& c = GetParam();
    // The controller fills in the very object it is given, so each run gets a copy and the shared
    // parameter stays as written.
    auto given = std::make_shared<OverlayShapesObject>(*c.given);
    const auto controller = OverlayDefineViewController::create(pictureOfSize(1000, 500), given, nullptr);
    // This compares pointers: the controller has to keep this object, because the filled-in
    // corners are read through it below.
    EXPECT_EQ(controller->overlayRects(), given);
    EXPECT_EQ(given->outerShape.points(), OverlayShape(c.outer).points());
    EXPECT_EQ(innerCorners(*given), innerCorners(*overlayShapes({}, c.inner)));
}

// The default outer shape is the whole 1000 x 500 picture. The default inner one leaves a tenth of
// each dimension free at every side, so it starts at (100, 50) and measures 800 x 400. A given
// inner shape is kept even when the outer one is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayDefaultShapesTest,
    ::testing::Values(DefaultsCase{"Empty", std::make_shared<OverlayShapesObject>(), {0, 0, 1000, 500}, {{100, 50, 800, 400}}},
                      DefaultsCase{"OnlyInner", overlayShapes({}, {{1, 2, 3, 4}}), {0, 0, 1000, 500}, {{1, 2, 3, 4}}},
                      DefaultsCase{"Complete", overlayShapes({10, 10, 900, 400}, {{20, 20, 30, 30}, {50, 50, 60, 60}}),
                                   {10, 10, 900, 400}, {{20, 20, 30, 30}, {50, 50, 60, 60}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(OverlayDefineViewControllerTest, ResetLeavesTheWholePictureAndOneInnerShape)
{
    auto shapes = overlayShapes({5, 5, 10, 10}, {{1, 1, 2, 2}, {3, 3, 4, 4}, {5, 5, 6, 6}});
    const auto controller = OverlayDefineViewController::create(pictureOfSize(1000, 500), shapes, nullptr);
    controller->reset();
    EXPECT_EQ(shapes->outerShape.points(), OverlayShape(wren::Rect(0, 0, 1000, 500)).points());
    EXPECT_EQ(innerCorners(*shapes), innerCorners(*overlayShapes({}, {{100, 50, 800, 400}})));
    // The view has to follow the reset as well: of the three inner shapes with handles, one is
    // left.
    EXPECT_EQ(controller->interactiveView()->innerInteractiveShapes().size(), 1u);
}

TEST(OverlayDefineViewControllerTest, LaysTheInteractiveViewOverThePicture)
{
    const auto controller =
        OverlayDefineViewController::create(pictureOfSize(1000, 500), std::make_shared<OverlayShapesObject>(), nullptr);
    controller->resize(500, 500);
    controller->show();
    const QWidget* image = controller->imageView();
    const OverlayInteractiveView* interactive = controller->interactiveView();
    const wren::Rect surface = interactive->bounds();
    // Twice as wide as high, as wide as the picture's view leaves room for the handles, and in
    // its middle.
    EXPECT_EQ(surface.size.width, image->width() - interactive->handleMargins().left() - interactive->handleMargins().right());
    EXPECT_NEAR(surface.size.height, surface.size.width / 2, 1);
    EXPECT_NEAR(interactive->geometry().center().y(), image->rect().center().y(), 1);
    // In these shapes y grows from the bottom to the top, so the top right corner lies at the full
    // width and height.
    EXPECT_EQ(interactive->outerInteractiveShape().topRight(), (wren::Point{surface.size.width, surface.size.height}));
}

TEST(OverlayDefineViewControllerTest, LooksAsReviewed)
{
    // A device frame: a dark body round a lighter screen.
    QImage picture(240, 150, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the painting below leaves the area outside the
    // rounded corners untouched.
    picture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the picture is handed to the controller.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(45, 48, 56));
        painter.drawRoundedRect(QRectF(0, 0, 240, 150), 18, 18);
        painter.setBrush(QColor(160, 184, 210));
        painter.drawRect(QRectF(24, 15, 192, 120));
    }
    const auto controller =
        OverlayDefineViewController::create(picture, std::make_shared<OverlayShapesObject>(), nullptr);
    controller->resize(440, 360);
    controller->show();
    // Grabbed before the outlines' dashes crawl on.
    EXPECT_TRUE(matchesGolden(controller->grab().toImage(), "overlay-define-sheet"));
}

// ---- the sheet on a window

class OverlaySheetTest : public ::testing::Test {
protected:
    QWidget window;
    // Held by pointer so that a test can destroy the settings while the sheet is still open.
    std::unique_ptr<SettingsObject> settings = std::make_unique<SettingsObject>();
    // Counts the calls of the sheet's end callback; a refused opening must leave it at 0.
    int ended = 0;

    void SetUp() override
    {
        window.resize(700, 700);
        window.show();
    }

    // Opening reports only success or failure, so the sheet is looked up among the window's
    // children. The QPointer turns null once the sheet is deleted.
    QPointer<OverlayDefineViewController> openSheet(const QImage& picture)
    {
        EXPECT_TRUE(openOverlayDefinitionSheet(&window, settings.get(), picture, [this] { ++ended; }));
        return window.findChild<OverlayDefineViewController*>();
    }

    // Deferred deletes wait for an event loop, which these tests do not run, so they are sent by
    // hand.
    static void deleteClosedSheets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(OverlaySheetTest, DoesNotOpenWithoutAWindowOrASettingsObject)
{
    EXPECT_FALSE(openOverlayDefinitionSheet(nullptr, settings.get(), pictureOfSize(10, 10), [this] { ++ended; }));
    EXPECT_FALSE(openOverlayDefinitionSheet(&window, nullptr, pictureOfSize(10, 10), [this] { ++ended; }));
    EXPECT_EQ(window.findChild<OverlayDefineViewController*>(), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(OverlaySheetTest, OKGivesTheSettingsThePictureAndTheEditedShapes)
{
    const auto original = settings->overlayShapes();
    const QImage picture = pictureOfSize(1000, 500);
    const QPointer sheet = openSheet(picture);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->maximumSize(), QSize(600, 600));
    // The sheet edits a working copy with the default shapes; the settings still hold theirs.
    const auto edited = sheet->overlayRects();
    EXPECT_NE(edited, original);
    EXPECT_EQ(edited->outerShape.points(), OverlayShape(wren::Rect(0, 0, 1000, 500)).points());
    EXPECT_EQ(innerCorners(*edited), innerCorners(*overlayShapes({}, {{100, 50, 800, 400}})));
    EXPECT_EQ(settings->overlayShapes()->outerShape.rect(), wren::Rect());
    EXPECT_TRUE(settings->overlayImage().isNull());

    buttonTitled(*sheet, "OK")->click();
    EXPECT_EQ(settings->overlayImage(), picture);
    // Again a comparison of pointers: OK hands over the edited object itself, not a further copy.
    EXPECT_EQ(settings->overlayShapes(), edited);
    EXPECT_EQ(ended, 1);
    // Closing hides the sheet at once, but the object lives on until its deferred delete is
    // handled.
    EXPECT_FALSE(sheet->isVisible());
    deleteClosedSheets();
    EXPECT_FALSE(sheet);
}

enum class CancelWay { button, escapeKey, closeBox };

const char* cancelWayName(CancelWay way)
{
    switch (way) {
    case CancelWay::button: return "Button";
    case CancelWay::escapeKey: return "EscapeKey";
    case CancelWay::closeBox: return "CloseBox";
    }
    // Not reached for the three named values; it gives the function a result on every path.
    return "";
}

void PrintTo(CancelWay way, std::ostream* os) { *os << cancelWayName(way); }

// WithParamInterface adds the parameter alone, because the base fixture already derives from
// ::testing::Test.
class OverlaySheetCancelTest : public OverlaySheetTest, public ::testing::WithParamInterface<CancelWay> {};

TEST_P(OverlaySheetCancelTest, LeavesThePictureAndShapesAsTheyWereWhateverWasMoved)
{
    const QImage picture = pictureOfSize(200, 100, Qt::darkGreen);
    // Both kinds of shape are present, so the controller has no defaults to fill in and the later
    // difference comes from the drag alone.
    auto shapes = overlayShapes({0, 0, 200, 100}, {{20, 10, 60, 40}, {100, 10, 60, 40}});
    // A copy by value, because the settings hold the object behind shapes: a change made in place
    // would go unseen if it were compared with itself.
    const OverlayShapesObject before = *shapes;
    settings->setOverlayImage(picture);
    settings->setOverlayShapes(shapes);

    const QPointer sheet = openSheet(settings->overlayImage());
    ASSERT_TRUE(sheet);
    OverlayInteractiveView& view = *sheet->interactiveView();
    const wren::Point corner = *view.innerInteractiveShapes().at(1).topRight();
    // The second inner shape's top right corner goes inward, away from the outer box, so that
    // limit does not hold the drag back.
    dragInView(view, corner, {corner.x - 15, corner.y - 10});
    ASSERT_NE(innerCorners(*sheet->overlayRects()), innerCorners(before)); // the drag took effect
    // Reset is a second kind of edit on top of the drag: it replaces both inner shapes by one, and
    // that must not reach the settings either.
    buttonTitled(*sheet, "Reset")->click();

    switch (GetParam()) {
    case CancelWay::button: buttonTitled(*sheet, "Cancel")->click(); break;
    case CancelWay::escapeKey: {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The event goes straight to the sheet, so the outcome does not depend on which widget has
        // the focus.
        QApplication::sendEvent(sheet, &escape);
        break;
    }
    case CancelWay::closeBox: sheet->close(); break;
    }
    EXPECT_EQ(settings->overlayImage(), picture);
    EXPECT_EQ(settings->overlayShapes(), shapes);
    EXPECT_EQ(shapes->outerShape.points(), before.outerShape.points());
    EXPECT_EQ(innerCorners(*shapes), innerCorners(before));
    EXPECT_EQ(ended, 1);
    deleteClosedSheets();
    EXPECT_FALSE(sheet);
}

INSTANTIATE_TEST_SUITE_P(Ways, OverlaySheetCancelTest,
                         ::testing::Values(CancelWay::button, CancelWay::escapeKey, CancelWay::closeBox),
                         [](const auto& param) { return std::string(cancelWayName(param.param)); });

TEST_F(OverlaySheetTest, SettingsWithoutAShapesObjectGiveTheSheetTheDefaults)
{
    settings->setOverlayShapes(nullptr);
    const QPointer sheet = openSheet(pictureOfSize(1000, 500));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(innerCorners(*sheet->overlayRects()), innerCorners(*overlayShapes({}, {{100, 50, 800, 400}})));
}

TEST_F(OverlaySheetTest, OKAfterTheSettingsObjectWentOnlyClosesTheSheet)
{
    const QPointer sheet = openSheet(pictureOfSize(300, 200));
    ASSERT_TRUE(sheet);
    // The sheet has to notice that its settings object is gone. OK then has nothing to write to,
    // yet it still runs the end callback and closes.
    settings.reset();
    buttonTitled(*sheet, "OK")->click();
    EXPECT_EQ(ended, 1);
    deleteClosedSheets();
    EXPECT_FALSE(sheet);
}

} // namespace
} // namespace corvane
