/*
 * Presents the snapshot settings manager's built-in and user entries as presets and passes on its
 * list-change news under another name. No copy of either list is kept here, so a listener that
 * asks again on hearing the announcement gets the list as it stands then, not as it was when the
 * change was noticed.
 */
#include "Corvane/presets/PresetsManager.h"

#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/services/NotificationNames.h"
#include "commons/notifications/NotificationCenter.h"

#include <QCoreApplication>

#include <string>

namespace corvane {
namespace {

// Gives one preset per entry, in the same order: the toolbar menu pairs user presets with their
// entries by index.
std::vector<Preset> presetsOf(const std::vector<LoadableSnapshotSettings>& entries, bool builtIn)
{
    std::vector<Preset> presets;
    presets.reserve(entries.size());
    for (const auto& entry : entries) presets.push_back({entry.id, entry.name, builtIn});
    return presets;
}

} // namespace

PresetsManager& PresetsManager::shared()
{
    static PresetsManager* const manager = new PresetsManager(SnapshotSettingsManager::shared());
    return *manager;
}

PresetsManager::PresetsManager(SnapshotSettingsManager& snapshotSettingsManager)
    : snapshotSettingsManager_(snapshotSettingsManager)
{
    // The list changes on the main thread; the news goes out on its next turn.
    snapshotsettingsObserver_.observe(std::string(NotificationName::snapshotSettingsListHasChanged),
                                      [](const wren::Notification&) {
                                          // Each notification queues its own post, so three in one
                                          // turn give three posts. The queued function captures
                                          // nothing, so it does not need this manager to exist
                                          // when it runs.
                                          QMetaObject::invokeMethod(
                                              QCoreApplication::instance(),
                                              [] {
                                                  wren::NotificationCenter::defaultCenter().post(
                                                      NotificationName::presetsHasChanged);
                                              },
                                              Qt::QueuedConnection);
                                      });
}

std::vector<Preset> PresetsManager::builtInPresets() const
{
    return presetsOf(snapshotSettingsManager_.builtInSnapshoptSettings(), true);
}

std::vector<Preset> PresetsManager::userPresets() const
{
    return presetsOf(snapshotSettingsManager_.userSnapshotSettings(), false);
}

} // namespace corvane
