#pragma once

#include "platform/system/DesktopNotifications.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <map>
#include <mutex>
#include <optional>

namespace corvane {

// Tells the user through a desktop notification that an exported file is available, with an
// "Open" action that shows the file in the file manager.
//
// The object listens to the notification server from the moment it is made, and answers only
// notifications that it posted itself in this run. A click on the notification's body and a
// dismissal do nothing. There is no authorisation to ask for: the desktop shows notifications
// of every program unless the user turned them off there.
class UserNotification : public QObject {
    Q_OBJECT

public:
    static constexpr const char* categoryIdentifier = "corvaneFileCategory";
    static constexpr const char* fileOpenActionIdentifier = "fileOpenAction";
    static constexpr const char* identifierKey = "identifier";
    static constexpr const char* fileUrlKey = "fileUrl";
    // The key of a click on the notification itself.
    static constexpr const char* defaultActionIdentifier = "default";

    // The instance of the application, on the session bus; made at launch, so that actions on
    // notifications reach it from the start, and never released. Its events are handled in the
    // application's main thread.
    static UserNotification& shared();

    explicit UserNotification(QDBusConnection connection, QObject* parent = nullptr);

    // Posts the notification at once with a new identifier. A failure is logged, not returned:
    // the export it reports on has succeeded all the same.
    virtual void notifyUserForFileAvailability(const QString& title, const QString& body, const QUrl& file);
    // Sets the categories: "corvaneFileCategory" with the action "fileOpenAction" titled "Open".
    virtual void registerCategories();

    // The action list sent with each notification of the category (key, title, ...); empty for
    // a category that is not registered.
    QStringList actions(const QString& category) const;
    // The user info ("identifier", "fileUrl") of a notification posted in this run and still
    // shown, by the id the server gave it.
    std::optional<QVariantMap> userInfo(uint id) const;

private:
    void handleResponse(uint id, const QString& actionKey);
    void forget(uint id);
    void revealFile(const QUrl& file);

    // A child, so that it moves to the object's thread with it.
    DesktopNotifications notifications_;
    mutable std::mutex mutex_;
    std::map<QString, QStringList> categories_;
    // The user info of each notification posted in this run and not closed yet, by server id.
    std::map<uint, QVariantMap> posted_;
};

} // namespace corvane
