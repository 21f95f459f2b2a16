#pragma once

// The presets as the application shows them: the snapshot settings manager's two lists as
// `Preset` values, and every change of the user list announced again, one turn of the main
// event loop later, as "PresetsHasChanged".

#include "Corvane/presets/Preset.h"
#include "Corvane/services/NotificationsObserver.h"

#include <vector>

namespace corvane {

class SnapshotSettingsManager;

class PresetsManager {
public:
    // The application's presets manager over the shared snapshot settings manager, made on first
    // use and never released.
    static PresetsManager& shared();

    explicit PresetsManager(SnapshotSettingsManager& snapshotSettingsManager);
    virtual ~PresetsManager() = default;
    PresetsManager(const PresetsManager&) = delete;
    PresetsManager& operator=(const PresetsManager&) = delete;

    SnapshotSettingsManager& snapshotSettingsManager() const { return snapshotSettingsManager_; }

    // Made afresh on each call, in the lists' own order; callers sort.
    virtual std::vector<Preset> builtInPresets() const;
    virtual std::vector<Preset> userPresets() const;

private:
    SnapshotSettingsManager& snapshotSettingsManager_;
    NotificationsObserver snapshotsettingsObserver_;
};

} // namespace corvane
