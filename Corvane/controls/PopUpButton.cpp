#include "Corvane/controls/PopUpButton.h"

#include "Corvane/controls/ControlFont.h"

namespace corvane {

void PopUpButton::setControlSize(ControlSize size)
{
    controlSize_ = size;
    applyControlSizeFont(*this, size);
}

} // namespace corvane
