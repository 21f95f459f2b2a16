/*
 * Reports the view as opaque for every background colour except the clear one.
 */
#include "Corvane/shell/ColoredView.h"

namespace corvane {

bool ColoredView::isOpaque() const
{
    return backgroundColor != clearColor;
}

} // namespace corvane
