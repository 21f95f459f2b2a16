/*
 * Compares the whole background colour with clearColor, not just its alpha.
 */
#include "Corvane/controls/ColoredView.h"

namespace corvane {

bool ColoredView::isOpaque() const
{
    return backgroundColor != clearColor;
}

} // namespace corvane
