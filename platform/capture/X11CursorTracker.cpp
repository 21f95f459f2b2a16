#include "platform/capture/X11CursorTracker.h"

#include "platform/capture/X11Connection.h"
#include "platform/system/XcbSupport.h"

#include <xcb/xfixes.h>

#include <cstring>
#include <string>

namespace corvane::x11 {
namespace {

using CursorReply = XcbPointer<xcb_xfixes_get_cursor_image_and_name_reply_t>;

// XFixes gives premultiplied ARGB words, which is QImage's premultiplied ARGB32 in memory.
QImage cursorImage(const CursorReply& reply)
{
    QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_and_name_cursor_image(reply.get());
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(image.scanLine(row), pixels + std::size_t(row) * reply->width, std::size_t(reply->width) * 4);
    return image;
}

// Unique for the life of the server: the serial tells cursors apart, the name (when the theme
// gave one) makes the text readable.
std::string cursorName(const CursorReply& reply)
{
    const int length = xcb_xfixes_get_cursor_image_and_name_name_length(reply.get());
    const std::string name = length > 0 ? std::string(xcb_xfixes_get_cursor_image_and_name_name(reply.get()), length)
                                        : std::string("cursor");
    return name + "-" + std::to_string(reply->cursor_serial);
}

} // namespace

bool announceXFixes(xcb_connection_t* connection)
{
    if (!hasExtension(connection, &xcb_xfixes_id)) return false;
    const XcbPointer<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    return version && version->major_version >= 2;
}

CursorTracker::CursorTracker(xcb_connection_t* connection, xcb_window_t root) : connection_(connection)
{
    notifyEvent_ = std::uint8_t(xcb_get_extension_data(connection, &xcb_xfixes_id)->first_event +
                                XCB_XFIXES_CURSOR_NOTIFY);
    xcb_xfixes_select_cursor_input(connection, root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
}

bool CursorTracker::handle(const xcb_generic_event_t& event)
{
    if (eventType(event) != notifyEvent_) return false;
    const auto& notify = reinterpret_cast<const xcb_xfixes_cursor_notify_event_t&>(event);
    if (!shape_ || notify.cursor_serial != serial_) stale_ = true;
    return true;
}

std::shared_ptr<const CursorShape> CursorTracker::current()
{
    if (stale_) fetch();
    return shape_;
}

void CursorTracker::fetch()
{
    stale_ = false;
    const CursorReply reply(xcb_xfixes_get_cursor_image_and_name_reply(
        connection_, xcb_xfixes_get_cursor_image_and_name(connection_), nullptr));
    if (!reply) {
        shape_ = nullptr;
        return;
    }
    if (shape_ && reply->cursor_serial == serial_) return;
    serial_ = reply->cursor_serial;
    auto shape = std::make_shared<CursorShape>();
    shape->name = cursorName(reply);
    shape->image = cursorImage(reply);
    shape->hotSpot = QPointF(reply->xhot, reply->yhot);
    shape->size = QSizeF(reply->width, reply->height);
    shape_ = std::move(shape);
}

} // namespace corvane::x11
