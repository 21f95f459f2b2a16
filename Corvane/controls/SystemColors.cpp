#include "Corvane/controls/SystemColors.h"

namespace corvane {

RgbaColor underPageBackgroundColor(const QPalette& palette)
{
    return fromQColor(palette.color(QPalette::Active, QPalette::Window).darker(106));
}

QColor toQColor(const RgbaColor& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

RgbaColor fromQColor(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

} // namespace corvane
