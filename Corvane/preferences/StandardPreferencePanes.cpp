/*
 * Assembles the panes for the preferences window and passes their ownership to the caller.
 */
#include "Corvane/preferences/StandardPreferencePanes.h"

#include "Corvane/preferences/GeneralPreferences.h"
#include "Corvane/preferences/LocationPreferences.h"
#include "Corvane/preferences/UpdatePreferences.h"

namespace corvane {

std::vector<std::unique_ptr<PreferencesPaneViewController>> standardPreferencePanes()
{
    std::vector<std::unique_ptr<PreferencesPaneViewController>> panes;
    // The order matters: the window controller makes its toolbar items in it and selects the first
    // at start.
    panes.push_back(std::make_unique<GeneralPreferences>());
    panes.push_back(std::make_unique<LocationPreferences>());
    panes.push_back(std::make_unique<UpdatePreferences>());
    return panes;
}

} // namespace corvane
