/*
 * Applies a control size to a widget in two independent ways: as a font sized in pixels, and as
 * the Qt size attributes that styles read.
 */
#include "Corvane/controls/ControlFont.h"

#include <QApplication>

namespace corvane {

double systemFontSize(ControlSize size)
{
    switch (size) {
    case ControlSize::regular: return 13.0;
    case ControlSize::small: return 11.0;
    case ControlSize::mini: return 9.0;
    case ControlSize::large: return 13.0;
    }
    return 13.0;
}

void applyControlSizeFont(QWidget& control, ControlSize size)
{
    // A font merely inherited from the parent does not count as the control's own; the
    // application's font is used instead.
    QFont font = control.testAttribute(Qt::WA_SetFont) ? control.font() : QApplication::font();
    font.setPixelSize(qRound(systemFontSize(size)));
    control.setFont(font);
}

void applyControlSizeVariant(QWidget& control, ControlSize size)
{
    // Large has no mark of its own and takes the regular one.
    control.setAttribute(Qt::WA_MacNormalSize, size == ControlSize::regular || size == ControlSize::large);
    control.setAttribute(Qt::WA_MacSmallSize, size == ControlSize::small);
    control.setAttribute(Qt::WA_MacMiniSize, size == ControlSize::mini);
}

} // namespace corvane
