#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QLinearGradient>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include <functional>
#include <vector>

namespace corvane {

// The strip of the gradient editor: the stops from left to right, whatever the gradient's type
// and angle. A double-click reports where it hit, as a fraction of the width, and the colour shown
// there.
class GradientView : public QWidget {
    Q_OBJECT

public:
    using DoubleClickHandler = std::function<void(GradientView& strip, double fraction, const RgbaColor& color)>;

    explicit GradientView(QWidget* parent = nullptr);

    DoubleClickHandler onDoubleClick;

    // The two lists are shown as they are, paired index by index up to the shorter one.
    const std::vector<RgbaColor>& colors() const { return colors_; }
    void setColors(std::vector<RgbaColor> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);

    double stripHeight = 20; // the intrinsic height; the editor sets 15 in the small size
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // One location per colour: the locations when there are as many, else the colours spread
    // evenly from 0 to 1, as the renderer does.
    static std::vector<double> stopLocations(std::size_t colorCount, const std::vector<double>& locations);

    // The gradient as shown; without colours, plain white.
    QLinearGradient gradient() const;
    // The colour rendered at the point of the strip (premultiplied components, as rendered).
    RgbaColor color(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void render(QPainter& painter) const;
    void fill(QPainter& painter) const;

    std::vector<RgbaColor> colors_;
    std::vector<double> locations_;
};

} // namespace corvane
