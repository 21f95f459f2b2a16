#include "platform/capture/ScreenPictures.h"

#include "platform/capture/X11Connection.h"
#include "platform/capture/X11ShmGrabber.h"
#include "platform/system/XcbSupport.h"

#include <xcb/shm.h>

#include <cstring>
#include <memory>

namespace corvane {
namespace {

// The rows of a grab of `whole` cut to `part`, as an image of its own.
QImage pictureOfPart(const std::uint8_t* pixels, const QRect& whole, const QRect& part)
{
    QImage picture(part.size(), QImage::Format_RGB32);
    const std::size_t rowBytes = std::size_t(whole.width()) * 4;
    for (int row = 0; row < part.height(); ++row) {
        const std::uint8_t* source = pixels + std::size_t(part.y() - whole.y() + row) * rowBytes +
                                     std::size_t(part.x() - whole.x()) * 4;
        std::memcpy(picture.scanLine(row), source, std::size_t(part.width()) * 4);
    }
    return picture;
}

// The same through the socket, for servers that share no memory with us.
std::optional<QImage> socketPicture(const x11::Connection& connection, const QRect& rect)
{
    xcb_connection_t* c = connection.get();
    const x11::XcbPointer<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection.root(), std::int16_t(rect.x()), std::int16_t(rect.y()),
                      std::uint16_t(rect.width()), std::uint16_t(rect.height()), ~0u),
        nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) < rect.width() * rect.height() * 4) return std::nullopt;
    return pictureOfPart(xcb_get_image_data(reply.get()), rect, rect);
}

} // namespace

namespace {

// The grab's connection and segment, kept while a picture shows the segment's pixels.
struct SharedGrab {
    x11::Connection connection;
    std::unique_ptr<x11::ShmGrabber> grabber;
};

void releaseSharedGrab(void* grab)
{
    delete static_cast<std::shared_ptr<SharedGrab>*>(grab);
}

} // namespace

std::vector<std::optional<QImage>> grabScreenPictures(const std::vector<QRect>& rects, const X11Session& session)
{
    std::vector<std::optional<QImage>> pictures(rects.size());
    auto connection = x11::connectForCapture(session);
    if (!connection || connection->screen->root_depth < 24) return pictures;
    const QRect root(0, 0, connection->screen->width_in_pixels, connection->screen->height_in_pixels);
    QRect whole;
    for (const QRect& rect : rects) whole |= rect.intersected(root);
    if (whole.isEmpty()) return pictures;
    const auto wanted = [&](std::size_t index) { return root.contains(rects[index]) && !rects[index].isEmpty(); };

    auto grab = std::make_shared<SharedGrab>(SharedGrab{std::move(*connection), nullptr});
    xcb_connection_t* c = grab->connection.get();
    grab->grabber = std::make_unique<x11::ShmGrabber>(c);
    if (x11::hasExtension(c, &xcb_shm_id) && grab->grabber->reserve(std::size_t(whole.width()) * std::size_t(whole.height())) &&
        grab->grabber->receive(grab->grabber->request(grab->connection.root(), whole), whole)) {
        // The pictures show the shared pixels themselves: copying them out would touch as much
        // fresh memory again as the grab itself.
        const auto* pixels = grab->grabber->pixels();
        const qsizetype rowBytes = qsizetype(whole.width()) * 4;
        for (std::size_t index = 0; index < rects.size(); ++index) {
            if (!wanted(index)) continue;
            const QRect& part = rects[index];
            const std::uint8_t* first = pixels + (part.y() - whole.y()) * rowBytes + (part.x() - whole.x()) * 4;
            pictures[index] = QImage(first, part.width(), part.height(), rowBytes, QImage::Format_RGB32,
                                     releaseSharedGrab, new std::shared_ptr<SharedGrab>(grab));
        }
        return pictures;
    }
    if (const auto picture = socketPicture(grab->connection, whole))
        for (std::size_t index = 0; index < rects.size(); ++index)
            if (wanted(index)) pictures[index] = pictureOfPart(picture->constBits(), whole, rects[index]);
    return pictures;
}

} // namespace corvane
