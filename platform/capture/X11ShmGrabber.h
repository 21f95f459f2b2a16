#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QRect>

#include <cstddef>
#include <cstdint>

namespace corvane::x11 {

// Reads rectangles of the root window through one shared-memory segment that the X server
// writes into, so that a frame crosses the socket as a short reply instead of its pixels. The
// segment is reused from grab to grab and only grows when a larger rectangle is asked for.
class ShmGrabber {
public:
    explicit ShmGrabber(xcb_connection_t* connection) : connection_(connection) {}
    ~ShmGrabber();
    ShmGrabber(const ShmGrabber&) = delete;
    ShmGrabber& operator=(const ShmGrabber&) = delete;

    // Makes room for a rectangle of that many 32-bit pixels; false when the server cannot share
    // memory with this process (a remote server) or memory runs out.
    bool reserve(std::size_t pixelCount);

    // Asks for the pixels of the rectangle (which must have been reserved for) in Z format.
    xcb_shm_get_image_cookie_t request(xcb_window_t root, const QRect& rect);
    // Waits for the image of request(); false when the server refused it (the rectangle does not
    // lie on the screen any more, as after a change of resolution) or sent fewer bytes.
    bool receive(xcb_shm_get_image_cookie_t cookie, const QRect& rect);

    // The rows of the last image received, width × 4 bytes each, without padding.
    const std::uint8_t* pixels() const { return static_cast<const std::uint8_t*>(address_); }

private:
    void release();

    xcb_connection_t* connection_;
    xcb_shm_seg_t segment_ = 0;
    void* address_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace corvane::x11
