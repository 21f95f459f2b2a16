#pragma once

#include <QPointer>
#include <QWidget>

namespace corvane {

// Hosts the editor's preview. A click on the information overlay's own area goes through to the
// on-canvas parameter view below it; the overlay's controls keep their clicks.
class PreviewContainerView : public QWidget {
public:
    explicit PreviewContainerView(QWidget* parent = nullptr);

    QPointer<QWidget> parametizableView;
    QPointer<QWidget> infosStackView;

    // The widget that takes a click at `point` (in this view's coordinates); none outside.
    QWidget* hitTest(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace corvane
