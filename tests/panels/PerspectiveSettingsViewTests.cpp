#include "Corvane/panels/PerspectiveSettingsView.h"
#include "Corvane/panels/PerspectiveSettingsViewController.h"

#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

// A press or a drag with the left button at a point of the pad, in the widget's own coordinates.
void sendPadMouse(QWidget& pad, QEvent::Type type, QPointF position, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, position, pad.mapToGlobal(position), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(&pad, &event);
}

TEST(PerspectiveSettingsViewTest, LocationsGivePointsClampedToThePadAndSnappedWithShift)
{
    const QSizeF pad(200, 200);
    const struct {
        QPointF location; // y-up pad coordinates
        bool snapping;
        QPointF point;
    } cases[] = {
        {{100, 100}, false, {0, 0}},
        {{200, 0}, false, {1, -1}},
        {{-50, 260}, false, {-1, 1}},   // beyond a corner: never more than 1
        {{900, -900}, false, {1, -1}},
        {{104, 150}, true, {0, 0.5}},   // 4 from the vertical line: onto it
        {{105, 150}, true, {0.05, 0.5}}, // 5 is not near enough
        {{96, 95.5}, true, {0, 0}},
        {{150, 95}, true, {0.5, -0.05}},
        {{104, 104}, false, {0.04, 0.04}}, // without Shift nothing snaps
    };
    for (const auto& [location, snapping, point] : cases) {
        const QPointF result = PerspectiveSettingsView::pointForLocation(location, pad, snapping);
        EXPECT_DOUBLE_EQ(result.x(), point.x()) << location.x() << ", " << location.y() << " snapping " << snapping;
        EXPECT_DOUBLE_EQ(result.y(), point.y()) << location.x() << ", " << location.y() << " snapping " << snapping;
    }
    EXPECT_EQ(PerspectiveSettingsView::pointForLocation({10, 10}, QSizeF(0, 0), false), QPointF(0, 0));
}

TEST(PerspectiveSettingsViewTest, MouseWorksInYUpCoordinatesAndReportsEveryChange)
{
    PerspectiveSettingsView pad;
    pad.resize(200, 200);
    std::vector<QPointF> reported;
    pad.onUpdatePoint = [&](QPointF point) { reported.push_back(point); };

    sendPadMouse(pad, QEvent::MouseButtonPress, {0, 0}); // the widget's top left is the pad's top left
    EXPECT_EQ(pad.perspectivePoint, QPointF(-1, 1));
    sendPadMouse(pad, QEvent::MouseMove, {104, 97}, Qt::ShiftModifier);
    EXPECT_EQ(pad.perspectivePoint, QPointF(0, 0));
    sendPadMouse(pad, QEvent::MouseMove, {250, 250});
    EXPECT_EQ(pad.perspectivePoint, QPointF(1, -1));
    EXPECT_EQ(reported, (std::vector<QPointF>{{-1, 1}, {0, 0}, {1, -1}}));

    // A move without the button held is no drag.
    QMouseEvent hover(QEvent::MouseMove, QPointF(50, 50), pad.mapToGlobal(QPointF(50, 50)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&pad, &hover);
    EXPECT_EQ(reported.size(), 3u);
}

TEST(PerspectiveSettingsViewTest, HandleIsDrawnWithYGrowingUpwards)
{
    PerspectiveSettingsView pad;
    pad.resize(200, 200);
    pad.perspectivePoint = QPointF(0.5, 0.5);
    EXPECT_EQ(PerspectiveSettingsView::handleCenter(pad.perspectivePoint, QSizeF(200, 200)), QPointF(150, 150));
    const QImage drawn = pad.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(150, 50), QColor(Qt::black)); // upper right, as the widget shows it
    EXPECT_NE(drawn.pixelColor(150, 150), QColor(Qt::black));
    EXPECT_EQ(drawn.pixelColor(100, 20), QColor(Qt::white)); // the vertical centre line
}

TEST(PerspectiveSettingsViewTest, ControllerHoldsThePadTenPointsIn)
{
    PerspectiveSettingsViewController controller;
    controller.show();
    EXPECT_EQ(controller.size(), QSize(200, 200));
    EXPECT_EQ(controller.perspectiveSettingsView->geometry(), QRect(10, 10, 180, 180));
}

} // namespace
} // namespace corvane
