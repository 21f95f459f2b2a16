/*
 * Answers whether the X server of a session can serve a capture, by asking it which extensions it
 * offers. Each question opens a connection of its own and closes it on return, so nothing is
 * cached and the answer can change between calls. A server that cannot be reached gives false
 * throughout.
 */
#include "platform/capture/DesktopPermissions.h"

#include "platform/system/XcbSupport.h"

#include <xcb/xcb.h>

#include <initializer_list>
#include <memory>
#include <string_view>

namespace corvane {
namespace {

struct PermissionConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using PermissionConnection = std::unique_ptr<xcb_connection_t, PermissionConnectionDeleter>;

PermissionConnection connectToSessionServer(const X11Session& session)
{
    if (!session.displayName) return {};
    PermissionConnection connection(xcb_connect(session.displayName->c_str(), nullptr));
    // xcb_connect() returns an object even when it fails, and that object must be disconnected
    // too; the deleter does so on this return.
    if (xcb_connection_has_error(connection.get())) return {};
    return connection;
}

bool serverOffers(xcb_connection_t* connection, std::string_view extension)
{
    const auto cookie = xcb_query_extension(connection, static_cast<uint16_t>(extension.size()), extension.data());
    // Waits for the server's answer. A missing reply, as after a broken connection, counts as the
    // extension not being offered.
    const x11::XcbPointer<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(connection, cookie, nullptr));
    return reply && reply->present;
}

// Whether the session's X server, outside Wayland, offers every extension named.
bool sessionServerOffers(const X11Session& session, std::initializer_list<std::string_view> extensions)
{
    if (session.sessionType == "wayland") return false;
    const PermissionConnection connection = connectToSessionServer(session);
    if (!connection || serverOffers(connection.get(), "XWAYLAND")) return false;
    for (std::string_view extension : extensions)
        if (!serverOffers(connection.get(), extension)) return false;
    return true;
}

} // namespace

bool isWaylandSession(const X11Session& session)
{
    if (session.sessionType == "wayland") return true;
    const PermissionConnection connection = connectToSessionServer(session);
    // False also when no server answers, so false alone does not mean that an X11 capture can
    // work.
    return connection && serverOffers(connection.get(), "XWAYLAND");
}

bool screenCaptureAvailable(const X11Session& session)
{
    return sessionServerOffers(session, {"MIT-SHM", "XFIXES"});
}

bool inputMonitoringAvailable(const X11Session& session)
{
    return sessionServerOffers(session, {"RECORD"});
}

} // namespace corvane
