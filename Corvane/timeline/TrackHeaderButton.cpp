/*
 * Configures a tool button once, at construction: it shows its icon without text, and Tab focuses
 * it, not a click.
 */
#include "Corvane/timeline/TrackHeaderButton.h"

#include "Corvane/controls/ControlFont.h"

namespace corvane {

TrackHeaderButton::TrackHeaderButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    applyControlSizeFont(*this, ControlSize::small);
    applyControlSizeVariant(*this, ControlSize::small);
    setFocusPolicy(Qt::TabFocus);
}

} // namespace corvane
