/*
 * Paints a strip with a left-to-right gradient and tells a handler where it was double-clicked and
 * which colour lies there. The setters only store their list and ask for a repaint; colours and
 * locations are matched up when gradient() runs, so they can be set in either order. Painting and
 * the colour probe share fill(), which keeps the reported colour in step with the one on screen.
 */
#include "Corvane/controls/GradientView.h"

#include "platform/graphics/QtColor.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvane {

GradientView::GradientView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GradientView::setColors(std::vector<RgbaColor> colors)
{
    colors_ = std::move(colors);
    update();
}

void GradientView::setLocations(std::vector<double> locations)
{
    locations_ = std::move(locations);
    update();
}

QSize GradientView::sizeHint() const
{
    return {0, int(std::lround(stripHeight))};
}

std::vector<double> GradientView::stopLocations(std::size_t colorCount, const std::vector<double>& locations)
{
    if (locations.size() == colorCount) return locations;
    std::vector<double> spread(colorCount, 0.0);
    // Any mismatch in count discards the given locations: three colours with two locations land at
    // 0, 0.5 and 1. The size test also keeps a single colour at 0 instead of dividing by zero.
    for (std::size_t index = 0; colorCount > 1 && index < colorCount; ++index)
        spread[index] = double(index) / double(colorCount - 1);
    return spread;
}

QLinearGradient GradientView::gradient() const
{
    QLinearGradient gradient(QPointF(rect().left(), 0), QPointF(rect().left() + width(), 0));
    if (colors_.empty()) {
        gradient.setStops({{0.0, Qt::white}, {1.0, Qt::white}});
        return gradient;
    }
    const auto locations = stopLocations(colors_.size(), locations_);
    QGradientStops stops;
    for (std::size_t index = 0; index < colors_.size(); ++index) {
        // Clamping would let a NaN through, so non-finite values are caught first; infinity
        // therefore becomes 0, not 1.
        const double location = std::isfinite(locations[index]) ? std::clamp(locations[index], 0.0, 1.0) : 0.0;
        stops.append({location, toQColor(colors_[index])});
    }
    // QGradient wants its stops in order; equal locations keep their order.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    gradient.setStops(stops);
    return gradient;
}

void GradientView::fill(QPainter& painter) const
{
    painter.fillRect(rect(), gradient());
}

void GradientView::render(QPainter& painter) const
{
    fill(painter);
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Renders the gradient into one pixel at the point, as the colour probe of a double-click. The
// probe stays inside the strip and leaves out its frame, so a double-click at either edge picks
// the gradient's end colour rather than the frame's grey or nothing.
RgbaColor GradientView::color(QPointF point) const
{
    // The inner max keeps the upper bound from dropping below 0 in an empty strip, as clamp needs
    // ordered bounds.
    point.setX(std::clamp(point.x(), 0.0, std::max(0.0, double(width()) - 1)));
    point.setY(std::clamp(point.y(), 0.0, std::max(0.0, double(height()) - 1)));
    QImage pixel(1, 1, QImage::Format_RGBA8888_Premultiplied);
    if (pixel.isNull()) return {0.5, 0.5, 0.5, 1};
    pixel.fill(Qt::transparent);
    {
        QPainter painter(&pixel);
        // Shifts the strip so that the probed point falls on the image's only pixel. The painter's
        // block ends before the bytes are read, so drawing is finished by then.
        painter.translate(-point.x(), -point.y());
        fill(painter);
    }
    const uchar* bytes = pixel.constBits();
    return {bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0};
}

void GradientView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter);
}

void GradientView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // QRect::right() is one less than left plus width, hence the 1: in a strip 200 wide, a hit at
    // 50 gives 0.25.
    const double fraction = p.x() / double(rect().right() + 1);
    const QPointF probe(rect().left() + width() * fraction, rect().center().y());
    const RgbaColor colour = color(probe);
    if (onDoubleClick) onDoubleClick(*this, fraction, colour);
}

} // namespace corvane
