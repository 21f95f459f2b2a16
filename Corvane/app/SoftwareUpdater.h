#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class DefaultsStore;

// Why a check for updates gave nothing.
enum class SoftwareUpdateError {
    noUpdateService, // this system has no service that could fetch and install an update
};

std::string errorDescription(SoftwareUpdateError error);
std::optional<std::string> errorFailureReason(SoftwareUpdateError error);

// The feed address the program was built with (CMake's CORVANE_UPDATE_FEED_URL).
std::string_view compiledUpdateFeedAddress();
// The address itself; an empty one stops the program, which cannot have been built as intended.
std::string_view requireUpdateFeedAddress(std::string_view address);

// What the updater asks of the application.
class SoftwareUpdaterDelegate {
public:
    virtual ~SoftwareUpdaterDelegate() = default;
    // Update channels besides the default one.
    virtual QSet<QString> allowedChannels() const = 0;
    // Whether scheduled update reminders may be shown gently, without taking the focus.
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
};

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

// The updater of this system. The automatic-checks setting is kept in the defaults store under
// "AutomaticallyChecksForUpdates"; a check reports that no update service exists here.
class StandardSoftwareUpdater final : public SoftwareUpdater {
    Q_OBJECT

public:
    static constexpr std::string_view automaticChecksKey = "AutomaticallyChecksForUpdates";

    // Started at once. Automatic checks are switched on unless the user has chosen otherwise.
    StandardSoftwareUpdater(QString feedAddress, DefaultsStore& defaults, SoftwareUpdaterDelegate* delegate,
                            QObject* parent = nullptr);

    const QString& feedAddress() const { return feedAddress_; }
    SoftwareUpdaterDelegate* delegate() const { return delegate_; }

    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool checks) override;
    std::expected<void, SoftwareUpdateError> checkForUpdates() override;

private:
    QString feedAddress_;
    DefaultsStore& defaults_;
    SoftwareUpdaterDelegate* delegate_;
};

} // namespace corvane
