#pragma once

#include "Corvane/services/SoftwareUpdater.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <expected>
#include <string_view>

namespace corvane {

class DefaultsStore;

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
