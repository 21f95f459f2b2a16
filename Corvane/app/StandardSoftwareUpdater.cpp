/*
 * Keeps the automatic-checks setting in the defaults store and answers requested checks with an
 * error. The setting is read from the store each time, so no copy here can differ from it.
 */
#include "Corvane/app/StandardSoftwareUpdater.h"

#include "CorvaneCore/imaging/FatalError.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/DefaultsStore.h"

#include <utility>

#ifndef CORVANE_UPDATE_FEED_URL
// Lets a build without the address compile; the empty text is then caught at run time by
// requireUpdateFeedAddress.
#define CORVANE_UPDATE_FEED_URL ""
#endif

namespace corvane {

std::string_view compiledUpdateFeedAddress()
{
    return CORVANE_UPDATE_FEED_URL;
}

std::string_view requireUpdateFeedAddress(std::string_view address)
{
    if (address.empty())
        fatalError("The update feed address (CORVANE_UPDATE_FEED_URL) is not defined in the build or is empty.");
    return address;
}

StandardSoftwareUpdater::StandardSoftwareUpdater(QString feedAddress, DefaultsStore& defaults,
                                                 SoftwareUpdaterDelegate* delegate, QObject* parent)
    : SoftwareUpdater(parent), feedAddress_(std::move(feedAddress)), defaults_(defaults), delegate_(delegate)
{
    // A choice the user made in the Update pane stays; only a first launch switches checks on.
    if (!defaults_.object(automaticChecksKey)) setAutomaticallyChecksForUpdates(true);
}

bool StandardSoftwareUpdater::automaticallyChecksForUpdates() const
{
    return defaults_.boolValue(automaticChecksKey);
}

void StandardSoftwareUpdater::setAutomaticallyChecksForUpdates(bool checks)
{
    // Presence is checked apart from the value, so a first choice is written even if a missing key
    // happens to read as the same value.
    const bool stored = defaults_.object(automaticChecksKey).has_value();
    if (stored && automaticallyChecksForUpdates() == checks) return;
    // Listeners hear of a change only once it is stored; a failed write is logged and emits
    // nothing.
    if (const auto written = defaults_.setObject(automaticChecksKey, checks); !written) {
        wren::AppLogger::error(written.error(), "setAutomaticallyChecksForUpdates(_:)", __LINE__);
        return;
    }
    emit automaticallyChecksForUpdatesChanged(checks);
}

std::expected<void, SoftwareUpdateError> StandardSoftwareUpdater::checkForUpdates()
{
    return std::unexpected(SoftwareUpdateError::noUpdateService);
}

} // namespace corvane
