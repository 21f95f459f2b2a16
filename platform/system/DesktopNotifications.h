#pragma once

#include "platform/system/DesktopNotificationError.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <expected>

namespace corvane {

// One notification as the desktop's notification server takes it.
struct DesktopNotification {
    QString summary;
    QString body;
    // Action keys each followed by its title. The key "default" stands for a click on the
    // notification itself; servers show no button for it.
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = -1; // milliseconds; -1 lets the server choose, 0 keeps it until dismissed
};

// The desktop's notification server (org.freedesktop.Notifications) and file manager
// (org.freedesktop.FileManager1) on one bus connection, the session bus in the application.
//
// Calls block the calling thread until the service answers, for a few seconds at most; any
// thread may call. The server's signals are subscribed to when the object is made and are
// delivered in the object's thread: ids of every notification on the desktop come through,
// those of other programs included.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static constexpr const char* applicationName = "Corvane";
    // The server's reasons in notificationClosed.
    enum CloseReason : uint { expired = 1, dismissed = 2, closedByCall = 3, undefined = 4 };

    explicit DesktopNotifications(QDBusConnection connection, QObject* parent = nullptr);

    // Shows the notification under the application's name; gives the id the server chose for it.
    std::expected<uint, DesktopNotificationError> notify(const DesktopNotification& notification);
    // Opens the file manager on the files' folders with the files selected.
    std::expected<void, DesktopNotificationError> showItems(const QList<QUrl>& files);

signals:
    // The user chose the action with the key on the notification with the id.
    void actionInvoked(uint id, const QString& actionKey);
    // The notification with the id went away, for the reason given (a CloseReason).
    void notificationClosed(uint id, uint reason);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    std::expected<QDBusMessage, DesktopNotificationError> call(const QDBusMessage& message);

    QDBusConnection connection_;
};

} // namespace corvane
