/*
 * These tests cover a view that passes pointer enter and leave events to an optional handler, and
 * a function that moves a layer's anchor point without moving the layer on screen. Events are sent
 * directly to the view, so no window or real pointer is needed.
 */
#include "Corvane/panels/TrackableCollectionView.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

TEST(TrackableCollectionViewTest, ReportsThePointerComingInAndGoingOut)
{
    TrackableCollectionView view;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&view, &enter); // without a handler: nothing to call
    std::vector<TrackingViewAction> heard;
    view.trackingViewActionsHandler = [&](TrackableCollectionView& from, TrackingViewAction action) {
        EXPECT_EQ(&from, &view);
        heard.push_back(action);
    };
    QCoreApplication::sendEvent(&view, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(heard, (std::vector<TrackingViewAction>{TrackingViewAction::enter, TrackingViewAction::exit}));
}

TEST(TrackableCollectionViewTest, MovingTheAnchorPointKeepsTheTileWhereItIs)
{
    // The position must shift by the anchor's offset after the transform has been applied. Moving
    // the anchor from the corner to the centre of 100 x 80 is an offset of (50, 40). Scaling by 2
    // makes it (100, 80), and a quarter turn maps (x, y) to (-y, x), giving (-40, 50).
    const struct {
        const char* what;
        QTransform transform;
        QPointF position;
    } cases[] = {
        {"untransformed", QTransform(), QPointF(50, 40)},
        {"scaled", QTransform::fromScale(2, 2), QPointF(100, 80)},
        {"turned a quarter", QTransform().rotate(90), QPointF(-40, 50)},
    };
    for (const auto& [what, transform, position] : cases) {
        SCOPED_TRACE(what);
        // A tile of 100 x 80 anchored at its corner (0, 0), placed at the origin.
        LayerGeometry layer{QSizeF(100, 80), QPointF(0, 0), QPointF(0, 0), transform};
        setAnchorPointKeepingPosition(layer, 0.5, 0.5);
        EXPECT_EQ(layer.anchorPoint, QPointF(0.5, 0.5));
        EXPECT_NEAR(layer.position.x(), position.x(), 1e-9);
        EXPECT_NEAR(layer.position.y(), position.y(), 1e-9);
    }
}

} // namespace
} // namespace corvane
