#pragma once

#include "Corvane/settings/ControlSize.h"

#include <QWidget>

namespace corvane {

// The size of the system font for controls of that size, in points of the screen's logical
// pixels (what a font's pixel size is measured in).
double systemFontSize(ControlSize size);

// Gives the control the font for its size: its own font at that size when it was given one
// (a bold font stays bold), else the system font at that size.
void applyControlSizeFont(QWidget& control, ControlSize size);

// Marks the control with Qt's size variant of that size, which styles with size variants draw;
// Fusion draws sliders and our switches at the small size whatever the mark.
void applyControlSizeVariant(QWidget& control, ControlSize size);

} // namespace corvane
