#pragma once

#include "Corvane/preferences/PreferencesPaneViewController.h"

#include <memory>
#include <vector>

namespace corvane {

// The application's panes in toolbar order: General, Location, Update.
std::vector<std::unique_ptr<PreferencesPaneViewController>> standardPreferencePanes();

} // namespace corvane
