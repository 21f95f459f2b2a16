/*
 * Derives colours from Qt's palette as RgbaColor values.
 */
#include "Corvane/controls/SystemColors.h"

namespace corvane {

RgbaColor underPageBackgroundColor(const QPalette& palette)
{
    // Reading the Active group keeps the shade unchanged when the window loses focus.
    return fromQColor(palette.color(QPalette::Active, QPalette::Window).darker(106));
}

RgbaColor fromQColor(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

} // namespace corvane
