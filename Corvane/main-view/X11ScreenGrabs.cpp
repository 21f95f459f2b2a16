#include "Corvane/main-view/X11ScreenGrabs.h"

#include "Corvane/main-view/ScreensFrame.h"
#include "Corvane/services/OwnWindowsOffScreen.h"
#include "platform/capture/X11Connection.h"
#include "platform/capture/X11Displays.h"
#include "platform/graphics/GraphicsGeometry.h"
#include "platform/system/XcbSupport.h"
#include "commons/logging/AppLogger.h"

#include <xcb/xcb.h>

#include <QRect>

#include <algorithm>
#include <cstring>

namespace corvane {
namespace {

using x11::XcbPointer;

// Bits per pixel of the server's images of that depth; 0 when the server has no such format.
int bitsPerPixel(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
    for (int index = 0; index < xcb_setup_pixmap_formats_length(setup); ++index)
        if (formats[index].depth == depth) return formats[index].bits_per_pixel;
    return 0;
}

std::unexpected<ScreenGrabError> unavailable()
{
    return std::unexpected(ScreenGrabError::unavailable);
}

// Whether a picture of that size holds more pixels than one raster: it is refused before the
// server is asked, as it could be neither drawn nor read back (and a screen of 32767 pixels a side
// would cost gigabytes on both ends).
bool hasTooManyPixels(const QSize& size)
{
    return static_cast<long long>(size.width()) * size.height() > maximumRasterArea;
}

// The pixels of a rectangle of a drawable, given in the drawable's coordinates. Only the 32-bit
// pixel layouts of true-colour servers are read; anything else gives none.
ScreenGrab readImage(xcb_connection_t* connection, xcb_drawable_t drawable, const QRect& rect)
{
    if (rect.isEmpty()) return unavailable();
    if (hasTooManyPixels(rect.size())) return std::unexpected(ScreenGrabError::tooManyPixels);
    const XcbPointer<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(rect.x()),
                      static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
                      static_cast<std::uint16_t>(rect.height()), ~0u),
        nullptr));
    if (!reply || bitsPerPixel(connection, reply->depth) != 32) return unavailable();
    const qsizetype rowBytes = qsizetype(rect.width()) * 4;
    if (xcb_get_image_data_length(reply.get()) < rowBytes * rect.height()) return unavailable();
    // Depth 32 windows carry alpha; the others leave the top byte undefined.
    const QImage::Format format =
        reply->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image(rect.size(), format);
    if (image.isNull()) return unavailable();
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    for (int row = 0; row < rect.height(); ++row)
        std::memcpy(image.scanLine(row), data + row * rowBytes, static_cast<std::size_t>(rowBytes));
    return image;
}

QRect rootRect(const x11::Connection& connection)
{
    return QRect(0, 0, connection.screen->width_in_pixels, connection.screen->height_in_pixels);
}

class X11ScreenGrabs : public ScreenGrabs {
public:
    explicit X11ScreenGrabs(X11Session session) : session_(std::move(session)) {}

    ScreenGrab displayImage(std::uint32_t displayId) override
    {
        const auto connection = connect();
        if (!connection) return unavailable();
        const auto bounds = displayBounds(*connection, displayId);
        if (!bounds) return unavailable();
        return grabRoot(*connection, *bounds);
    }

    ScreenGrab displayImage(std::uint32_t displayId, const QRect& rect) override
    {
        const auto connection = connect();
        if (!connection) return unavailable();
        const auto bounds = displayBounds(*connection, displayId);
        if (!bounds) return unavailable();
        // An area drawn across the display's edge takes what the neighbouring displays show there.
        return grabRoot(*connection, rect.translated(bounds->topLeft()));
    }

    ScreenGrab allScreensFrame() override
    {
        const auto connection = connect();
        if (!connection || !x11::announceRandr(connection->get())) return unavailable();
        const std::vector<ScreenDisplay> displays = x11::readDisplays(connection->get(), connection->root());
        QRect frame;
        for (const ScreenDisplay& display : displays) frame = frame.united(display.bounds);
        if (hasTooManyPixels(frame.size())) return std::unexpected(ScreenGrabError::tooManyPixels);
        // Each display's own picture, laid out as the displays are.
        std::vector<DisplayGrab> grabs;
        for (const ScreenDisplay& display : displays) {
            ScreenGrab image = grabRoot(*connection, display.bounds);
            if (!image) return image;
            grabs.push_back({display.bounds, std::move(*image)});
        }
        if (auto joined = corvane::allScreensFrame(grabs)) return std::move(*joined);
        return unavailable();
    }

    ScreenGrab windowImage(std::uint32_t windowId) override
    {
        const auto connection = connect();
        if (!connection) return unavailable();
        xcb_connection_t* c = connection->get();
        const XcbPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowId), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return unavailable();
        const XcbPointer<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, windowId), nullptr));
        if (!geometry) return unavailable();
        const XcbPointer<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, windowId, connection->root(), 0, 0), nullptr));
        if (!origin) return unavailable();
        // The server gives only what lies on the screen: the part of a window moved partly off
        // it is what can be taken.
        const QRect onScreen = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
                                   .intersected(rootRect(*connection));
        return readImage(c, windowId, onScreen.translated(-origin->dst_x, -origin->dst_y));
    }

    std::optional<int> displayHeight(std::uint32_t displayId) override
    {
        const auto connection = connect();
        if (!connection) return std::nullopt;
        const auto bounds = displayBounds(*connection, displayId);
        if (!bounds) return std::nullopt;
        return bounds->height();
    }

private:
    std::optional<x11::Connection> connect() const
    {
        // A picture of the screen must not show our own menus, tips and windows just closed.
        OwnWindowsOffScreen::wait(session_);
        auto connection = x11::connectForCapture(session_);
        if (!connection) {
            // Without an X server (or under Wayland) no snapshot can be taken: say why.
            wren::AppLogger::error("Cannot take a snapshot of the screen. " + errorDescription(connection.error()));
            return std::nullopt;
        }
        return std::move(*connection);
    }

    static std::optional<QRect> displayBounds(const x11::Connection& connection, std::uint32_t displayId)
    {
        if (!x11::announceRandr(connection.get())) return std::nullopt;
        return x11::readDisplayBounds(connection.get(), connection.root(), displayId);
    }

    static ScreenGrab grabRoot(const x11::Connection& connection, const QRect& rect)
    {
        return readImage(connection.get(), connection.root(), rect.intersected(rootRect(connection)));
    }

    X11Session session_;
};

} // namespace

std::shared_ptr<ScreenGrabs> makeX11ScreenGrabs(X11Session session)
{
    return std::make_shared<X11ScreenGrabs>(std::move(session));
}

} // namespace corvane
