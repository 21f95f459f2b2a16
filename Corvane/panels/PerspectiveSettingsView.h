#pragma once

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>

namespace corvane {

// The square pad of the perspective: a handle dragged over crossed centre lines. Its point is
// the handle's position normalised to the pad, each coordinate in -1...1, (0, 0) at the centre
// and y growing upwards. The pad draws and reads the mouse in those y-up coordinates; the flip
// from the widget's own happens once, in toPad().
class PerspectiveSettingsView : public QWidget {
    Q_OBJECT

public:
    // How near a centre line (in points) the handle snaps onto it while Shift is held.
    static constexpr double snapDistance = 5;
    static constexpr double handleDiameter = 20;

    explicit PerspectiveSettingsView(QWidget* parent = nullptr);

    QPointF perspectivePoint;
    // Called with the new point after every change made with the mouse.
    std::function<void(QPointF)> onUpdatePoint;

    // The point for a location in y-up pad coordinates: clamped into the pad, then, when
    // snapping, put onto a centre line less than snapDistance away.
    static QPointF pointForLocation(QPointF location, QSizeF padSize, bool snapping);
    // The handle's centre, in y-up pad coordinates, for a point.
    static QPointF handleCenter(QPointF point, QSizeF padSize);

    QSize sizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointF toPad(QPointF widgetPosition) const { return {widgetPosition.x(), height() - widgetPosition.y()}; }
    void track(QMouseEvent& event);
};

} // namespace corvane
