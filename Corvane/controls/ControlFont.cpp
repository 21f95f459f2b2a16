#include "Corvane/controls/ControlFont.h"

#include <QApplication>

namespace corvane {

void applyControlSizeFont(QWidget& control, ControlSize size)
{
    QFont font = control.testAttribute(Qt::WA_SetFont) ? control.font() : QApplication::font();
    font.setPixelSize(qRound(systemFontSize(size)));
    control.setFont(font);
}

} // namespace corvane
