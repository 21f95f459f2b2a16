#include "platform/capture/ScreenPictures.h"

#include "platform/capture/X11Connection.h"
#include "platform/capture/X11ShmGrabber.h"
#include "platform/system/XcbSupport.h"

#include <xcb/shm.h>

#include <atomic>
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

struct ScreenPictureGrabber::Kept {
    explicit Kept(x11::Connection made) : connection(std::move(made)), grabber(connection.get()) {}

    x11::Connection connection;
    x11::ShmGrabber grabber;
};

namespace {

void releaseKeptGrab(void* kept)
{
    delete static_cast<std::shared_ptr<ScreenPictureGrabber::Kept>*>(kept);
}

// The root window's size now: a kept connection's setup tells the size at its start.
std::optional<QRect> rootBounds(const x11::Connection& connection)
{
    xcb_connection_t* c = connection.get();
    const x11::XcbPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, connection.root()), nullptr));
    if (!geometry) return std::nullopt;
    return QRect(0, 0, geometry->width, geometry->height);
}

} // namespace

ScreenPictureGrabber::ScreenPictureGrabber(X11Session session) : session_(std::move(session)) {}

ScreenPictureGrabber::~ScreenPictureGrabber() = default;

std::vector<std::optional<QImage>> ScreenPictureGrabber::grab(const std::vector<QRect>& rects)
{
    std::vector<std::optional<QImage>> pictures(rects.size());
    std::shared_ptr<Kept> kept;
    {
        const std::lock_guard lock(mutex_);
        // Only this grabber holds the segment: no picture shows its pixels any more, and the
        // release of the last one happened before the server writes them again.
        if (kept_ && kept_.use_count() == 1 && !xcb_connection_has_error(kept_->connection.get())) {
            std::atomic_thread_fence(std::memory_order_acquire);
        } else {
            auto connection = x11::connectForCapture(session_);
            if (!connection || connection->screen->root_depth < 24) return pictures;
            kept_ = std::make_shared<Kept>(std::move(*connection));
        }
        kept = kept_;
    }
    const auto root = rootBounds(kept->connection);
    if (!root) return pictures;
    QRect whole;
    for (const QRect& rect : rects) whole |= rect.intersected(*root);
    if (whole.isEmpty()) return pictures;
    const auto wanted = [&](std::size_t index) { return root->contains(rects[index]) && !rects[index].isEmpty(); };

    xcb_connection_t* c = kept->connection.get();
    x11::ShmGrabber& grabber = kept->grabber;
    if (x11::hasExtension(c, &xcb_shm_id) &&
        grabber.reserve(std::size_t(whole.width()) * std::size_t(whole.height())) &&
        grabber.receive(grabber.request(kept->connection.root(), whole), whole)) {
        // The pictures show the shared pixels themselves: copying them out would touch as much
        // fresh memory again as the grab itself.
        const auto* pixels = grabber.pixels();
        const qsizetype rowBytes = qsizetype(whole.width()) * 4;
        for (std::size_t index = 0; index < rects.size(); ++index) {
            if (!wanted(index)) continue;
            const QRect& part = rects[index];
            const std::uint8_t* first = pixels + (part.y() - whole.y()) * rowBytes + (part.x() - whole.x()) * 4;
            pictures[index] = QImage(first, part.width(), part.height(), rowBytes, QImage::Format_RGB32,
                                     releaseKeptGrab, new std::shared_ptr<Kept>(kept));
        }
        return pictures;
    }
    if (const auto picture = socketPicture(kept->connection, whole))
        for (std::size_t index = 0; index < rects.size(); ++index)
            if (wanted(index)) pictures[index] = pictureOfPart(picture->constBits(), whole, rects[index]);
    return pictures;
}

std::vector<std::optional<QImage>> grabScreenPictures(const std::vector<QRect>& rects, const X11Session& session)
{
    return ScreenPictureGrabber(session).grab(rects);
}

} // namespace corvane
