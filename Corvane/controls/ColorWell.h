#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QAbstractButton>

namespace corvane {

// A swatch of one colour; a click opens the shared colour panel on it, and each colour picked
// there becomes the well's. Its colour is bound under "value"; a colour set from code is never
// reported as the user's.
class ColorWell : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(corvane::RgbaColor value READ color WRITE setColor)

public:
    explicit ColorWell(QWidget* parent = nullptr);

    const RgbaColor& color() const { return color_; }
    void setColor(const RgbaColor& color);
    // What the panel reports while this well is its target.
    void takeColorFromPanel(const RgbaColor& color);

    QSize sizeHint() const override { return {50, 20}; }

signals:
    void valueEdited(const corvane::RgbaColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void activate();

    RgbaColor color_ = whiteColor;
};

} // namespace corvane
