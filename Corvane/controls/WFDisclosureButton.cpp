/*
 * Sets up a flat, checkable button whose arrow follows the toggled signal, so a state change made
 * by setChecked turns it just as a click does.
 */
#include "Corvane/controls/WFDisclosureButton.h"

namespace corvane {

WFDisclosureButton::WFDisclosureButton(QWidget* parent) : QToolButton(parent)
{
    setText(QString());
    setIcon(QIcon());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setCheckable(true);
    setArrowType(Qt::RightArrow);
    connect(this, &QToolButton::toggled, this, [this](bool open) { setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
}

} // namespace corvane
