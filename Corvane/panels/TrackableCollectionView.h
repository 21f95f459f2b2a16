#pragma once

#include "Corvane/controls/WFCollectionView.h"

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <functional>

namespace corvane {

enum class TrackingViewAction { enter, exit };

// A collection that tells its owner when the pointer comes in and goes out.
class TrackableCollectionView : public WFCollectionView {
    Q_OBJECT

public:
    explicit TrackableCollectionView(QWidget* parent = nullptr) : WFCollectionView(parent) {}

    std::function<void(TrackableCollectionView&, TrackingViewAction)> trackingViewActionsHandler;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Where a drawn tile sits: its bounds, the point of them (in fractions) that its position places,
// that position, and the transform turning it around that point.
struct LayerGeometry {
    QSizeF bounds;
    QPointF anchorPoint{0.5, 0.5};
    QPointF position;
    QTransform transform;
};

// Moves the anchor point to (x, y) without moving the tile on screen: the position moves by the
// transformed distance between the new and the old anchor.
void setAnchorPointKeepingPosition(LayerGeometry& layer, double x, double y);

} // namespace corvane
