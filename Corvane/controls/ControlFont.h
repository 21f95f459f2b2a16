#pragma once

#include "Corvane/controls/ControlSize.h"

#include <QWidget>

namespace corvane {

// Gives the control the font for its size: its own font at that size when it was given one
// (a bold font stays bold), else the system font at that size.
void applyControlSizeFont(QWidget& control, ControlSize size);

} // namespace corvane
