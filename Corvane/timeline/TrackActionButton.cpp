/*
 * Configures a tool button once, at construction; Tab gives it the keyboard focus, a click does
 * not.
 */
#include "Corvane/timeline/TrackActionButton.h"

#include "Corvane/controls/ControlFont.h"

namespace corvane {

TrackActionButton::TrackActionButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(false);
    applyControlSizeFont(*this, ControlSize::mini);
    applyControlSizeVariant(*this, ControlSize::mini);
    setFocusPolicy(Qt::TabFocus);
}

} // namespace corvane
