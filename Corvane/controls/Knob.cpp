#include "Corvane/controls/Knob.h"

#include "Corvane/settings/PropertyListBridge.h"
#include "platform/graphics/QtColor.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace corvane {

Knob::Knob(QWidget* parent) : QWidget(parent)
{
    setGeometry(0, 0, int(size), int(size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Knob::setColor(const RgbaColor& color)
{
    color_ = color;
    // Read out after the stop's name, which its row gives it.
    setAccessibleDescription(toQColor(color).name(QColor::HexArgb));
    update();
}

void Knob::setIsSelected(bool selected)
{
    isSelected_ = selected;
    update();
}

QPainterPath Knob::shapeOutline(const QRectF& rect)
{
    const double s = rect.top() + 2 * rect.height() / 3;
    QPainterPath path;
    path.moveTo(rect.center().x() + 0.5, rect.bottom() + 0.5);
    path.lineTo(rect.left() + 0.5, s + 0.5);
    path.lineTo(rect.left() + 0.5, rect.top() + 0.5);
    path.lineTo(rect.right() + 0.5, rect.top() + 0.5);
    path.lineTo(rect.right() + 0.5, s + 0.5);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

QRectF Knob::swatchRect(const QRectF& rect)
{
    return {rect.left() + 1.5, rect.top() + 1.5, rect.width() - 2, 2 * rect.height() / 3 - 2};
}

std::optional<QByteArray> Knob::pasteboardPropertyList(const QString& type)
{
    if (type != pasteboardType) return std::nullopt;
    const auto encoded = propertyListFromJson(Json(pasteboardText.toStdString()));
    if (!encoded) return std::nullopt;
    return QByteArray::fromStdString(*encoded);
}

std::unique_ptr<QMimeData> Knob::mimeData()
{
    auto data = std::make_unique<QMimeData>();
    for (const QString& type : writableTypes())
        if (const auto list = pasteboardPropertyList(type)) data->setData(type, *list);
    return data;
}

void Knob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The knob fills no background: the row shows around its outline.
    drawShape(painter, QRectF(rect()));
}

// The shape is laid out with y growing upwards, the point at the top; the painter is flipped so.
void Knob::drawShape(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.translate(0, rect.height());
    painter.scale(1, -1);
    const QPalette& palette = QApplication::palette();
    const QPainterPath outline = shapeOutline(rect.adjusted(0, 0, -1, -1));
    painter.fillPath(outline, isSelected_ ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button));
    // Qt's button colour is close to the window's, so the outline keeps an unselected knob visible.
    painter.strokePath(outline, QPen(palette.color(QPalette::Mid), 1));
    painter.fillRect(swatchRect(rect), toQColor(color_));
    painter.restore();
}

} // namespace corvane
