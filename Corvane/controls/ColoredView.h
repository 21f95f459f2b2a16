#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QWidget>

namespace corvane {

// A view that carries a background colour for its users to paint with; it draws nothing itself.
class ColoredView : public QWidget {
    Q_OBJECT

public:
    static constexpr RgbaColor clearColor{0, 0, 0, 0};

    explicit ColoredView(QWidget* parent = nullptr) : QWidget(parent) {}

    RgbaColor backgroundColor = clearColor;

    // Opaque unless the colour is the clear colour itself; any other colour, even a
    // half-transparent one, counts as opaque.
    bool isOpaque() const;
};

} // namespace corvane
