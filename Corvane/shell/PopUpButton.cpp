/*
 * Remembers the chosen control size and gives the button the matching font.
 */
#include "Corvane/shell/PopUpButton.h"

#include "Corvane/shell/ControlFont.h"

namespace corvane {

void PopUpButton::setControlSize(ControlSize size)
{
    controlSize_ = size;
    applyControlSizeFont(*this, size);
}

} // namespace corvane
