/*
 * Runs the closures its users set; an unset closure or a null menu makes the slot do nothing.
 */
#include "Corvane/controls/WFButton.h"

namespace corvane {

void WFButton::onClick()
{
    if (onClickAction) onClickAction(*this);
}

void WFButton::showMenu()
{
    if (!clickShouldShowMenu) return;
    QMenu* menu = clickShouldShowMenu(*this);
    if (!menu) return;
    menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace corvane
