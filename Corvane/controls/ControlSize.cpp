/*
 * Maps each control size to its font size; large shares regular's 13, also the fallback for values
 * outside the enum.
 */
#include "Corvane/controls/ControlSize.h"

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

} // namespace corvane
