#pragma once

#include "platform/graphics/QtColor.h"
#include "platform/graphics/RgbaColor.h"

#include <QColor>
#include <QPalette>

namespace corvane {

// The colour behind the pages of a scrolling column: a shade darker than the window, in light
// and in dark palettes alike.
RgbaColor underPageBackgroundColor(const QPalette& palette);

RgbaColor fromQColor(const QColor& color);

} // namespace corvane
