/*
 * Paints one darkened band behind each shown widget of the replicated stack, adding up the
 * widgets' heights from the top, so the bands line up only while the stack has no margins or
 * spacing.
 */
#include "Corvane/timeline/MovieTracksBackgroundView.h"

#include "Corvane/controls/ColoredView.h"
#include "Corvane/timeline/MovieTrackView.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {

QColor darker(const RgbaColor& color)
{
    // Clamped so that dark colours stay valid: 0.5 becomes 0.3 and 0.1 becomes 0, while alpha is
    // kept.
    const auto channel = [](double value) { return std::clamp(value - 0.2, 0.0, 1.0); };
    return qColor({channel(color.red), channel(color.green), channel(color.blue), color.alpha});
}

} // namespace

MovieTracksBackgroundView::MovieTracksBackgroundView(QWidget* parent) : QWidget(parent) {}

void MovieTracksBackgroundView::paintEvent(QPaintEvent* event)
{
    if (!replicatedColoredStackView) return;
    QPainter painter(this);
    // Bands lie under each other in the stack's order without gaps; a hidden widget takes no room.
    double y = 0;
    for (int index = 0; index < replicatedColoredStackView->count(); ++index) {
        QWidget* widget = replicatedColoredStackView->itemAt(index)->widget();
        if (!widget || widget->isHidden()) continue;
        const QRectF band(0, y, width(), widget->height());
        // Moved on before the dirty check, so a band outside the repainted area still pushes the
        // next ones down.
        y += widget->height();
        const auto* colored = qobject_cast<const ColoredView*>(widget);
        const QRectF dirty = band.intersected(QRectF(event->rect()));
        if (!dirty.isEmpty()) painter.fillRect(dirty, darker(colored ? colored->backgroundColor : blackColor));
    }
}

} // namespace corvane
