/*
 * Draws stored segments as rounded, titled boxes over the base track. The list is asked of the
 * callback each time it is needed, so no copy can go stale; paintEvent pairs its entries with the
 * boxes of segmentFrames by index.
 */
#include "Corvane/timeline/StoredSegmentsTrackView.h"

#include <QPainter>

namespace corvane {

StoredSegmentsTrackView::StoredSegmentsTrackView(Segments segments, std::optional<double> height, QWidget* parent)
    : MovieTrackView(parent), segments_(std::move(segments)), height_(height)
{
}

std::vector<StoredSegment> StoredSegmentsTrackView::segments() const
{
    if (!settingsObject() || !segments_) return {};
    return segments_(*settingsObject());
}

std::vector<QRectF> StoredSegmentsTrackView::segmentFrames() const
{
    std::vector<QRectF> frames;
    for (const StoredSegment& segment : segments()) {
        const double left = xPosition(segment.startTime);
        const double right = xPosition(segment.startTime + segment.duration);
        // Leaves 4 points above and below: a height of 30 gives 22, and one under 8 gives 0.
        frames.emplace_back(left, 4, std::max(0.0, right - left), std::max(0, height() - 8));
    }
    return frames;
}

void StoredSegmentsTrackView::paintEvent(QPaintEvent* event)
{
    MovieTrackView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<StoredSegment> entries = segments();
    // This asks the callback again, so the pairing relies on both calls giving the same list.
    const std::vector<QRectF> frames = segmentFrames();
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const QRectF frame = frames[index];
        // Set again for each box, since the title changes the pen.
        painter.setPen(QPen(QColor(255, 255, 255, 180), 1));
        painter.setBrush(QColor(255, 255, 255, 60));
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setPen(Qt::white);
        painter.drawText(frame.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         entries[index].title);
    }
}

} // namespace corvane
