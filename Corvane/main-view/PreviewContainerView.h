#pragma once

#include <QPointer>
#include <QWidget>

namespace corvane {

// Hosts the editor's preview. A click on the information overlay's own area goes through to the
// on-canvas parameter view below it, with the moves and the release that follow it; the
// overlay's controls keep their clicks.
class PreviewContainerView : public QWidget {
public:
    explicit PreviewContainerView(QWidget* parent = nullptr);

    QPointer<QWidget> parametizableView;
    QPointer<QWidget> infosStackView;

    // The widget that takes a click at `point` (in this view's coordinates); none outside.
    QWidget* hitTest(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isOnInfosArea(const QPoint& point) const;
    // Hands the event to the parameter view, in its coordinates; whether it took it.
    bool forward(QMouseEvent* event);
    // A press went through: what follows it until the release goes the same way.
    bool forwarding_ = false;
};

} // namespace corvane
