/*
 * Passes pointer enter and leave events to the owner's handler, if one is set, after the base
 * class has handled them, and holds the arithmetic for changing a tile's anchor in place.
 */
#include "Corvane/panels/TrackableCollectionView.h"

namespace corvane {

void TrackableCollectionView::enterEvent(QEnterEvent* event)
{
    WFCollectionView::enterEvent(event);
    if (trackingViewActionsHandler) trackingViewActionsHandler(*this, TrackingViewAction::enter);
}

void TrackableCollectionView::leaveEvent(QEvent* event)
{
    WFCollectionView::leaveEvent(event);
    if (trackingViewActionsHandler) trackingViewActionsHandler(*this, TrackingViewAction::exit);
}

void setAnchorPointKeepingPosition(LayerGeometry& layer, double x, double y)
{
    // Only the transform's linear part moves a distance; its translation cancels out.
    const QTransform linear(layer.transform.m11(), layer.transform.m12(), layer.transform.m21(), layer.transform.m22(), 0, 0);
    // For bounds of 100 by 50 and no rotation, going from anchor (0.5, 0.5) to (0, 0) gives next
    // (0, 0) and old (50, 25), so the position moves by (-50, -25).
    const QPointF next = linear.map(QPointF(layer.bounds.width() * x, layer.bounds.height() * y));
    const QPointF old = linear.map(QPointF(layer.bounds.width() * layer.anchorPoint.x(), layer.bounds.height() * layer.anchorPoint.y()));
    layer.position += next - old;
    layer.anchorPoint = QPointF(x, y);
}

} // namespace corvane
