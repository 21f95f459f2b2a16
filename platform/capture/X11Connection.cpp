#include "platform/capture/X11Connection.h"

#include "platform/system/XcbSupport.h"

namespace corvane::x11 {

std::expected<Connection, CaptureInputError> connectForCapture(const X11Session& session)
{
    if (!session.displayName) return std::unexpected(CaptureInputError::noXServer);
    if (session.sessionType == "wayland") return std::unexpected(CaptureInputError::waylandSession);

    int screenNumber = 0;
    ConnectionPointer connection(xcb_connect(session.displayName->c_str(), &screenNumber));
    if (xcb_connection_has_error(connection.get())) return std::unexpected(CaptureInputError::noXServer);
    const xcb_screen_t* screen = screenOf(connection.get(), screenNumber);
    if (!screen) return std::unexpected(CaptureInputError::noXServer);
    return Connection{std::move(connection), screen};
}

bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* reply = xcb_get_extension_data(connection, extension);
    return reply && reply->present;
}

} // namespace corvane::x11
