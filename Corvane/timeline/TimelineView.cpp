/*
 * Draws a ruler of second ticks and keeps marker widgets placed on it; painting, marker layout and
 * pointer handling share one scale, pointsPerSecond_. A left press either records a drag or turns
 * the pointer's x into a time for the delegate to seek. Each move proposes a time, lets the
 * delegate change it, stores it in the marker and lays the markers out again. The release ends the
 * drag and reports it.
 */
#include "Corvane/timeline/TimelineView.h"

#include "Corvane/controls/ControlFont.h"
#include "commons/logging/AppLogger.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace corvane {

TimelineView::TimelineView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Time ruler"));
}

void TimelineView::setPointsPerSecond(double pointsPerSecond)
{
    pointsPerSecond_ = pointsPerSecond;
    layoutMarkers();
    update();
}

void TimelineView::addMarker(MarkerView* marker)
{
    // Held as a QPointer, which turns null once the marker is destroyed, so loops over the list
    // test each entry.
    markers_.emplace_back(marker);
    marker->setParent(this);
    marker->move(0, 0);
    // setParent() hides a widget, so it has to be shown again.
    marker->show();
    layoutMarkers();
}

void TimelineView::layoutMarkers()
{
    for (const QPointer<MarkerView>& marker : markers_) {
        if (!marker) continue;
        if (const auto frame = TimelineRules::markerFrame(marker->markerType(), marker->time(), pointsPerSecond_,
                                                          QSizeF(size())))
            marker->setGeometry(frame->toRect());
    }
}

void TimelineView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    const std::vector<double> ticks = TimelineRules::tickPositions(pointsPerSecond_, width());
    // Only the ticks in view, and those whose label, right of them, reaches into it: a long
    // movie's ruler has more of them than a paint may take.
    constexpr double labelReach = 100;
    // Binary search, so the ticks must ascend. With ticks at 0, 50, 100, 150 and a dirty area from
    // x = 220, the bound is 120 and the first index is 3, which is also the number in its label.
    const auto first = std::size_t(std::ranges::lower_bound(ticks, event->rect().left() - labelReach) - ticks.begin());
    // QRect::right() is left + width - 1, hence the 1 added to reach the true edge.
    const auto last = std::size_t(std::ranges::upper_bound(ticks, event->rect().right() + 1.0) - ticks.begin());
    const double h = height();
    // The ticks rise from the bottom, in y-up coordinates flipped once; the labels are drawn
    // upright beside them.
    painter.save();
    // Maps y to h - y: at height 20 a tick runs from 20 up to 4.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, h));
    painter.setPen(QPen(Qt::white, 1));
    for (std::size_t n = first; n < last; ++n) painter.drawLine(QPointF(ticks[n], 0), QPointF(ticks[n], 0.8 * h));
    painter.restore();
    QFont font = this->font();
    font.setPixelSize(qRound(systemFontSize(ControlSize::small)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const double baseline = h - 2 - QFontMetricsF(font).descent();
    for (std::size_t n = first; n < last; ++n)
        painter.drawText(QPointF(ticks[n] + 2, baseline), QStringLiteral("%1s").arg(n));
}

void TimelineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutMarkers();
}

void TimelineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPointF p = event->position();
    for (const QPointer<MarkerView>& marker : markers_) {
        if (marker && !marker->isHidden() && QRectF(marker->geometry()).contains(p)) {
            dragMarkerInfos_ = DragMarkerInfo{marker, marker->time(), p};
            return;
        }
    }
    // At 50 points per second, x = 125 is 2.5 s.
    const RationalTime time = RationalTime::fromSeconds(p.x() / pointsPerSecond_, TimelineRules::timescale);
    if (delegate && time.isNumeric()) delegate->seek(time);
}

void TimelineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragMarkerInfos_ || !dragMarkerInfos_->marker) return QWidget::mouseMoveEvent(event);
    MarkerView& marker = *dragMarkerInfos_->marker;
    const double dx = event->position().x() - dragMarkerInfos_->dragPositionStart.x();
    wren::AppLogger::debug(QStringLiteral("delta:%1, seconds: %2").arg(dx).arg(dx / pointsPerSecond_).toStdString());
    // Counted from the time at the press, not from the last step, so a step the delegate limited
    // leaves no error in the next.
    TimelineRules::MarkerTime time = TimelineRules::draggedTime(dragMarkerInfos_->markerTime, dx, pointsPerSecond_);
    if (delegate) {
        time = delegate->timelineViewIsDragging(*this, marker, time);
        wren::AppLogger::debug(("newTime:" + time.description()).toStdString());
    }
    marker.setTime(time);
    wren::AppLogger::debug(("marker:" + marker.description()).toStdString());
    layoutMarkers();
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Cleared before the delegate is called, which thus finds no drag in progress.
    const std::optional<DragMarkerInfo> drag = std::exchange(dragMarkerInfos_, std::nullopt);
    if (drag && drag->marker && delegate) delegate->timelineViewDidEndDragging(*this, *drag->marker);
}

} // namespace corvane
