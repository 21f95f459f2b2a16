/*
 * Takes the width hint from the combo box and fixes the height hint.
 */
#include "Corvane/controls/WFPopUpButton.h"

namespace corvane {

QSize WFPopUpButton::sizeHint() const
{
    return {QComboBox::sizeHint().width(), popUpButtonHeight};
}

} // namespace corvane
