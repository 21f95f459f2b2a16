/*
 * Keeps one System V shared-memory segment attached both here and in the X server, which writes
 * images straight into it. reserve() must have succeeded for a rectangle before request(), and
 * receive() must return true before the pixels are read. Each image starts at offset 0, so a new
 * request overwrites the last one.
 */
#include "platform/capture/X11ShmGrabber.h"

#include "platform/system/XcbSupport.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace corvane::x11 {
namespace {

constexpr std::size_t bytesPerPixel = 4;

} // namespace

ShmGrabber::~ShmGrabber()
{
    release();
}

void ShmGrabber::release()
{
    if (segment_) {
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        segment_ = 0;
    }
    if (address_) shmdt(address_);
    address_ = nullptr;
    capacity_ = 0;
}

bool ShmGrabber::reserve(std::size_t pixelCount)
{
    // A 1920 × 1080 rectangle needs 8294400 bytes. After a failure below, capacity_ is 0, so the
    // next call tries again.
    const std::size_t bytes = pixelCount * bytesPerPixel;
    if (bytes <= capacity_) return true;
    release();

    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    // The checked attach waits for the server's answer, so its side is settled before the segment
    // is marked for removal.
    const XcbPointer<xcb_generic_error_t> error(
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, std::uint32_t(id), 0)));
    // Marked for removal now, the segment goes away with its last user even if this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(address);
        return false;
    }
    segment_ = segment;
    address_ = address;
    capacity_ = bytes;
    return true;
}

xcb_shm_get_image_cookie_t ShmGrabber::request(xcb_window_t root, const QRect& rect)
{
    return xcb_shm_get_image(connection_, root, std::int16_t(rect.x()), std::int16_t(rect.y()),
                             std::uint16_t(rect.width()), std::uint16_t(rect.height()), ~0u,
                             XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0);
}

bool ShmGrabber::receive(xcb_shm_get_image_cookie_t cookie, const QRect& rect)
{
    xcb_generic_error_t* error = nullptr;
    const XcbPointer<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(connection_, cookie, &error));
    const XcbPointer<xcb_generic_error_t> ownedError(error);
    if (!reply || error) return false;
    const std::size_t expected = std::size_t(rect.width()) * std::size_t(rect.height()) * bytesPerPixel;
    return reply->size >= expected && expected <= capacity_;
}

} // namespace corvane::x11
