#pragma once

#include <QDial>
#include <QPointF>

namespace corvane {

// A wrapping dial of 0 to 360 with 0 at the top and values growing clockwise, so that value 90
// points right. A plain wrapping dial has its 0 at the bottom: this one is that dial turned by half
// a turn, both as drawn and as it reads the pointer.
class AngleDial : public QDial {
    Q_OBJECT

public:
    explicit AngleDial(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF turned(QPointF point) const { return {width() - point.x(), height() - point.y()}; }
    template <typename Handler>
    void handleTurned(QMouseEvent* event, Handler handler);
};

} // namespace corvane
