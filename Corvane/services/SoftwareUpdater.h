#pragma once

#include <QObject>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// Why a check for updates gave nothing.
enum class SoftwareUpdateError {
    noUpdateService, // this system has no service that could fetch and install an update
};

std::string errorDescription(SoftwareUpdateError error);
std::optional<std::string> errorFailureReason(SoftwareUpdateError error);

// The application's updater as the rest of the application sees it: the automatic-checks
// setting that the Update pane binds to, and a check on request.
class SoftwareUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE setAutomaticallyChecksForUpdates
                   NOTIFY automaticallyChecksForUpdatesChanged)

public:
    using QObject::QObject;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
    // A check started by the user; the error is for the caller to show.
    virtual std::expected<void, SoftwareUpdateError> checkForUpdates() = 0;

signals:
    void automaticallyChecksForUpdatesChanged(bool checks);
};

} // namespace corvane
