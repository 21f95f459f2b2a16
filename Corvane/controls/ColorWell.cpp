/*
 * Shows one colour and edits it through the shared colour panel. A click makes the well the
 * panel's target, and each colour picked comes back through takeColorFromPanel, which stores it,
 * emits valueEdited and passes it to the binding. setColor only stores and repaints, which is why
 * code can call it without reporting an edit.
 */
#include "Corvane/controls/ColorWell.h"

#include "Corvane/controls/ColorPanel.h"
#include "Corvane/controls/ValueBinding.h"
#include "platform/graphics/QtColor.h"

#include <QColorDialog>
#include <QPainter>

namespace corvane {

ColorWell::ColorWell(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::activate);
}

void ColorWell::setColor(const RgbaColor& color)
{
    color_ = color;
    update();
}

void ColorWell::takeColorFromPanel(const RgbaColor& color)
{
    // A report of the colour already held is no edit, so it reaches neither the signal nor the
    // binding.
    if (color == color_) return;
    setColor(color);
    emit valueEdited(color_);
    propagateValue(*this, QVariant::fromValue(color_), QStringLiteral("value"));
}

void ColorWell::activate()
{
    QColorDialog& panel = ColorPanel::shared();
    // The panel reports its first colour on being set: point it at the well only afterwards.
    ColorPanel::setTarget(nullptr, {});
    panel.setCurrentColor(toQColor(color_));
    ColorPanel::setTarget(this, [this](QColorDialog& source) {
        const QColor picked = source.currentColor();
        takeColorFromPanel({picked.redF(), picked.greenF(), picked.blueF(), picked.alphaF()});
    });
    panel.show();
    panel.raise();
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The one-pixel outline extends one pixel past the rectangle's width and height, so a 50 by 20
    // well needs a 49 by 19 frame. The swatch inside then keeps three pixels free on each side.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect swatch = frame.adjusted(3, 3, -2, -2);
    // A checkerboard under the colour shows how transparent it is.
    constexpr int cell = 5;
    for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
        for (int x = swatch.left(); x <= swatch.right(); x += cell)
            painter.fillRect(QRect(x, y, cell, cell).intersected(swatch),
                             ((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2 ? Qt::lightGray : Qt::white);
    painter.fillRect(swatch, toQColor(color_));
    painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
    painter.drawRoundedRect(frame, 3, 3);
}

} // namespace corvane
