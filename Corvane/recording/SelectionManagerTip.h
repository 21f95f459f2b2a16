#pragma once

#include "Corvane/services/TipsAlert.h"

namespace corvane {

// The tip shown before a pick: the keys the picker reads, named as Linux keyboards label them.
TipsAlert::Tip selectionManagerTip();

} // namespace corvane
