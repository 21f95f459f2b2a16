/*
 * Tells whether a system tray is there to show an icon, by either of two protocols. The
 * constructor follows the StatusNotifier watcher's name on the session bus and keeps the result in
 * watcherOnBus_. available() reads that flag and, when it is false, asks the X server on the spot
 * whether an XEmbed tray runs.
 */
#include "Corvane/services/TrayPresence.h"

#include "platform/system/XcbSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>

#include <cstdlib>
#include <string>

namespace corvane {

TrayPresence::TrayPresence(QObject* parent)
    : QObject(parent), watcher_(QString::fromLatin1(statusNotifierWatcher), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForOwnerChange)
{
    // Connected before the question below is sent, to catch a watcher that comes or goes
    // meanwhile. An empty new owner means the name has left the bus.
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { watcherOnBus_ = !newOwner.isEmpty(); });
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) return;
    auto* pending = new QDBusPendingCallWatcher(bus->asyncCall(QStringLiteral("NameHasOwner"),
                                                               QString::fromLatin1(statusNotifierWatcher)),
                                                this);
    // The answer arrives through the event loop. Until then, unless a notice came, available()
    // rests on the XEmbed check alone.
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // A false or failed answer changes nothing, so it cannot undo a notice that the watcher
        // appeared.
        const QDBusPendingReply<bool> reply = *call;
        // A notice that came first is newer than this answer.
        if (reply.isValid() && reply.value()) watcherOnBus_ = true;
        call->deleteLater();
    });
}

bool TrayPresence::available() const
{
    return watcherOnBus_ || xembedTrayRuns();
}

bool xembedTrayRuns()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as X11 without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The screen that $DISPLAY names, which the application's connection opened.
    char* host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    // On failure host is still null, which free() accepts.
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber)) screenNumber = 0;
    std::free(host);
    // Each X screen has its own tray selection: a display of ":0.1" gives "_NET_SYSTEM_TRAY_S1".
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const auto atoms = x11::internAtoms(connection, {selection}, true);
    if (atoms.empty() || atoms.front() == XCB_ATOM_NONE) return false;
    const x11::XcbPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atoms.front()), nullptr));
    // The atom can outlive the tray that used it, so only a current owner of the selection counts.
    // A failed request gives a null reply and reads as no tray.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace corvane
