/*
 * Builds the standard preference panes in order: general, location, update. Each call makes new
 * ones, owned by the caller.
 */
#include "Corvane/shell/StandardPreferencePanes.h"

#include "Corvane/shell/GeneralPreferences.h"
#include "Corvane/shell/LocationPreferences.h"
#include "Corvane/shell/UpdatePreferences.h"

namespace corvane {

std::vector<std::unique_ptr<PreferencesPaneViewController>> standardPreferencePanes()
{
    std::vector<std::unique_ptr<PreferencesPaneViewController>> panes;
    // Pushed one by one because an initializer list would have to copy its elements, and
    // unique_ptr cannot be copied.
    panes.push_back(std::make_unique<GeneralPreferences>());
    panes.push_back(std::make_unique<LocationPreferences>());
    panes.push_back(std::make_unique<UpdatePreferences>());
    return panes;
}

} // namespace corvane
