/*
 * Talks to the desktop's notification server and file manager over D-Bus. Each request builds a
 * method call, sends it through call(), which blocks and turns every failure into a
 * DesktopNotificationError, and then reads the reply if it needs one. In the other direction the
 * constructor subscribes to two server signals, and the private slots pass them on as Qt signals.
 */
#include "platform/system/DesktopNotifications.h"

#include <QDBusError>
#include <QDBusMessage>

namespace corvane {
namespace {

constexpr const char* notificationsService = "org.freedesktop.Notifications";
constexpr const char* notificationsPath = "/org/freedesktop/Notifications";
constexpr const char* notificationsInterface = "org.freedesktop.Notifications";
constexpr const char* fileManagerService = "org.freedesktop.FileManager1";
constexpr const char* fileManagerPath = "/org/freedesktop/FileManager1";
constexpr const char* fileManagerInterface = "org.freedesktop.FileManager1";

// Long enough for a server that is started by its first call.
constexpr int callTimeoutMs = 5000;

// Tells an absent service from a lost bus by the standard D-Bus error names. Every other name, a
// timeout included, becomes callFailed.
DesktopNotificationError errorOfReply(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner")
        return DesktopNotificationError::noServer;
    if (name == "org.freedesktop.DBus.Error.Disconnected") return DesktopNotificationError::noBus;
    return DesktopNotificationError::callFailed;
}

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection))
{
    // Subscribed by service name: only signals sent by the current owner of the name arrive.
    connection_.connect(notificationsService, notificationsPath, notificationsInterface, "ActionInvoked", this,
                        SLOT(onActionInvoked(uint, QString)));
    // Qt matches the SLOT text with the declared slot at run time, so a change to a slot's name or
    // parameter types must be repeated here.
    connection_.connect(notificationsService, notificationsPath, notificationsInterface, "NotificationClosed", this,
                        SLOT(onNotificationClosed(uint, uint)));
}

std::expected<uint, DesktopNotificationError> DesktopNotifications::notify(const DesktopNotification& notification)
{
    auto message = QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsInterface,
                                                  "Notify");
    // D-Bus arguments are typed and positional. The uint(0) asks for a new notification instead of
    // replacing one, and must stay unsigned; the empty text after it is the icon.
    message << QString(applicationName) << uint(0) << QString() << notification.summary << notification.body
            << notification.actions << notification.hints << notification.expireTimeout;
    const auto reply = call(message);
    if (!reply) return std::unexpected(reply.error());
    const auto arguments = reply->arguments();
    // The id is taken only from a reply of exactly one unsigned integer; toUInt() alone would turn
    // an unsuitable value into 0.
    if (arguments.size() != 1 || arguments.front().metaType() != QMetaType::fromType<uint>())
        return std::unexpected(DesktopNotificationError::callFailed);
    return arguments.front().toUInt();
}

std::expected<void, DesktopNotificationError> DesktopNotifications::showItems(const QList<QUrl>& files)
{
    QStringList uris;
    // The interface takes encoded URIs, so a file named "a b" is sent with "a%20b".
    for (const QUrl& file : files) uris << QString::fromUtf8(file.toEncoded());
    auto message = QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerInterface,
                                                  "ShowItems");
    // The second argument is the startup id, left empty here.
    message << uris << QString();
    const auto reply = call(message);
    if (!reply) return std::unexpected(reply.error());
    return {};
}

std::expected<QDBusMessage, DesktopNotificationError> DesktopNotifications::call(const QDBusMessage& message)
{
    // Checked first, so that a missing connection reads as noBus, whatever error name a failed
    // call would carry.
    if (!connection_.isConnected()) return std::unexpected(DesktopNotificationError::noBus);
    QDBusMessage reply = connection_.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) return std::unexpected(errorOfReply(reply));
    if (reply.type() != QDBusMessage::ReplyMessage) return std::unexpected(DesktopNotificationError::callFailed);
    return reply;
}

void DesktopNotifications::onActionInvoked(uint id, const QString& actionKey)
{
    emit actionInvoked(id, actionKey);
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    emit notificationClosed(id, reason);
}

} // namespace corvane
