/*
 * Records one RandR output as a stream of video samples. open() checks that the server can deliver
 * usable pixels and prepares a Capture; start() hands it to a thread whose loop waits for a frame
 * slot, takes pending X events, grabs the pixels and the pointer, copies them into a pooled frame
 * and calls the handler. The settings, the bounds and the run flags are shared with callers under
 * mutex_, while the Capture itself is used without a lock and so belongs to the thread during a
 * run.
 */
#include "platform/capture/X11ScreenInput.h"

#include "platform/capture/CaptureClock.h"
#include "platform/capture/MouseAndKeyboardAttachment.h"
#include "platform/capture/VideoFramePool.h"
#include "platform/capture/X11Connection.h"
#include "platform/capture/X11CursorTracker.h"
#include "platform/capture/X11Displays.h"
#include "platform/capture/X11ModifierFlags.h"
#include "platform/capture/X11ShmGrabber.h"
#include "platform/system/XcbSupport.h"

#include <xcb/randr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace corvane {
namespace {

constexpr RationalTime defaultFrameDuration(1, 60);
constexpr int bytesPerPixel = 4;

// For 1/60 of a second the whole part is 0 and the rest gives 16666666 ns, rounded down.
std::int64_t nanoseconds(RationalTime time)
{
    // Whole seconds and the rest apart, so that no product overflows.
    return time.value / time.timeScale * captureClockTimeScale +
           time.value % time.timeScale * captureClockTimeScale / time.timeScale;
}

std::int64_t captureClockNanoseconds()
{
    return captureClockNow().value;
}

bool hasShm(xcb_connection_t* connection)
{
    // Must be asked first: xcb shuts the connection down when a request is sent for an extension
    // the server lacks. A version reply does not yet prove that memory can be shared;
    // ShmGrabber::reserve() finds that out by attaching.
    if (!x11::hasExtension(connection, &xcb_shm_id)) return false;
    const x11::XcbPointer<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    return version != nullptr;
}

// Frames are handed on as BGR0: the root must be 32-bit little-endian true colour (depth 24 or 32).
bool hasBgrPixels(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    bool thirtyTwoBits = false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        // Depth and storage size differ: depth 24 usually takes 32 bits a pixel and passes, but
        // packed into 24 bits it is refused.
        if (formats.data->depth == screen.root_depth) thirtyTwoBits = formats.data->bits_per_pixel == 32;
    }
    if (!thirtyTwoBits || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id != screen.root_visual) continue;
            // A pixel 0xRRGGBB stored low byte first lies in memory as B, G, R and an unused byte,
            // which is BGR0.
            return visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00 &&
                   visuals.data->blue_mask == 0xff;
        }
    }
    return false;
}

std::int64_t mouseButtons(std::uint16_t mask)
{
    // X numbers the right button 3 and the middle one 2; 4 and 5 are usually the wheel, and count
    // as other buttons here.
    std::int64_t buttons = 0;
    if (mask & XCB_BUTTON_MASK_1) buttons |= mouseButtonLeft;
    if (mask & XCB_BUTTON_MASK_3) buttons |= mouseButtonRight;
    if (mask & (XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5)) buttons |= mouseButtonOther;
    return buttons;
}

void copyRows(const std::uint8_t* source, AVFrame& frame)
{
    // The source rows are packed, while the frame's linesize may include padding, so the rows are
    // copied one by one.
    const std::size_t rowBytes = std::size_t(frame.width) * bytesPerPixel;
    for (int row = 0; row < frame.height; ++row)
        std::memcpy(frame.data[0] + std::size_t(row) * std::size_t(frame.linesize[0]), source + row * rowBytes,
                    rowBytes);
}

// Frames keep to a grid of one slot per frame step, so that a late grab does not shift every
// later frame: after the slot just taken comes the following one, or, when the grab ran past
// it, the latest slot that has begun (the slots missed in between are dropped).
std::int64_t nextSlot(std::int64_t taken, std::int64_t step, std::int64_t now)
{
    // With taken 0 and step 10, a grab finished at 5 or at 19 gives slot 10. At 37 it gives 10 +
    // 27 / 10 * 10 = 30: slots 10 and 20 are dropped, and 30, already begun, is taken at once.
    const std::int64_t following = taken + step;
    if (now < following + step) return following;
    return following + (now - following) / step * step;
}

} // namespace

QRect captureRectangle(const QRect& display, const QRectF& crop)
{
    if (crop.isEmpty()) return display;
    // Flips the y axis: on a display 1080 high, a crop at y 50 with height 600 starts 1080 - 650 =
    // 430 pixels below the top.
    const double top = display.height() - (crop.y() + crop.height());
    // toAlignedRect() rounds outwards, so a crop with fractional edges keeps the pixels it only
    // touches.
    const QRect wanted = QRectF(display.x() + crop.x(), display.y() + top, crop.width(), crop.height()).toAlignedRect();
    const QRect clipped = wanted.intersected(display);
    return clipped.isEmpty() ? display : clipped;
}

// What the capture thread works with. Made by open(); touched by the thread only while it runs.
struct X11ScreenInput::Capture {
    explicit Capture(x11::Connection connection)
        : x(std::move(connection)), grabber(x.get()), cursor(x.get(), x.root())
    {
        // The server assigns extension event numbers at run time, so RandR's events are recognised
        // by their offset from this base.
        randrEvents = xcb_get_extension_data(this->x.get(), &xcb_randr_id)->first_event;
        // Selected before open() reads the geometry, so that a change after that reading still
        // arrives as an event.
        xcb_randr_select_input(this->x.get(), this->x.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        xcb_flush(this->x.get());
    }

    // Takes the queued events: cursor changes, and changes of outputs that may move the display.
    void takeEvents()
    {
        // Polling does not block, so a frame is not held up when nothing is queued. Several
        // changes in a row only set the flag once more and cost a single new reading.
        while (x11::XcbPointer<xcb_generic_event_t> event{xcb_poll_for_event(x.get())}) {
            if (cursor.handle(*event)) continue;
            const std::uint8_t type = x11::eventType(*event);
            if (type == randrEvents + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randrEvents + XCB_RANDR_NOTIFY)
                geometryStale = true;
        }
    }

    // Reads the display's bounds and the root's size again; none while the display shows nothing.
    std::optional<QRect> readGeometry(std::uint32_t displayId)
    {
        const x11::XcbPointer<xcb_get_geometry_reply_t> root(
            xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), x.root()), nullptr));
        const auto bounds = x11::readDisplayBounds(x.get(), x.root(), displayId);
        // Returns with geometryStale untouched, so a capture loop that found it set tries again at
        // its next slot.
        if (!root || !bounds) return std::nullopt;
        rootRect = QRect(0, 0, root->width, root->height);
        geometryStale = false;
        return bounds;
    }

    // Declared first, so that it is initialised before the grabber and the cursor tracker, which
    // use its connection, and destroyed after them.
    x11::Connection x;
    x11::ShmGrabber grabber;
    x11::CursorTracker cursor;
    VideoFramePool pool{AV_PIX_FMT_BGR0, bytesPerPixel};
    std::uint8_t randrEvents = 0;
    QRect rootRect;
    bool geometryStale = false;
};

std::expected<std::unique_ptr<ScreenInput>, CaptureInputError> makeScreenInput(std::uint32_t displayId,
                                                                              const X11Session& session)
{
    return X11ScreenInput::open(displayId, session);
}

std::expected<std::unique_ptr<ScreenInput>, CaptureInputError> X11ScreenInput::open(std::uint32_t displayId,
                                                                                   const X11Session& session)
{
    auto connection = x11::connectForCapture(session);
    if (!connection) return std::unexpected(connection.error());
    xcb_connection_t* x = connection->get();
    // Has to precede the Capture, whose constructor relies on RandR being there.
    if (!hasShm(x) || !x11::announceXFixes(x) || !x11::announceRandr(x))
        return std::unexpected(CaptureInputError::missingExtension);
    if (!hasBgrPixels(x, *connection->screen)) return std::unexpected(CaptureInputError::deviceUnavailable);

    auto capture = std::make_unique<Capture>(std::move(*connection));
    const auto bounds = capture->readGeometry(displayId);
    if (!bounds) return std::unexpected(CaptureInputError::deviceUnavailable);
    // A server on another machine cannot map our memory: there is no shared-memory path to it.
    if (!capture->grabber.reserve(std::size_t(bounds->width()) * std::size_t(bounds->height())))
        return std::unexpected(CaptureInputError::missingExtension);
    return std::unique_ptr<ScreenInput>(new X11ScreenInput(displayId, std::move(capture), *bounds));
}

X11ScreenInput::X11ScreenInput(std::uint32_t displayId, std::unique_ptr<Capture> capture, QRect bounds)
    : displayId_(displayId), capture_(std::move(capture)), bounds_(bounds), minFrameDuration_(defaultFrameDuration)
{
}

X11ScreenInput::~X11ScreenInput()
{
    // The thread works on this object's members and must have ended before they go. A thread
    // cannot join itself, so the input must not be destroyed from its own handler.
    stop();
    if (thread_.joinable()) thread_.join();
}

std::string X11ScreenInput::uniqueID() const
{
    return "screen:" + std::to_string(displayId_);
}

std::expected<void, CaptureInputError> X11ScreenInput::start(SampleHandler handler)
{
    std::unique_lock lock(mutex_);
    // running_ falls only at the end of run(), so a start from within the handler is refused, even
    // right after a stop() there.
    if (running_) return std::unexpected(CaptureInputError::alreadyRunning);
    if (xcb_connection_has_error(capture_->x.get())) return std::unexpected(CaptureInputError::noXServer);
    // The ending thread needs mutex_ to clear running_, so joining it with the lock held could
    // block for good.
    lock.unlock();
    if (thread_.joinable()) thread_.join(); // a run that ended by itself or was stopped from its handler
    lock.lock();
    // Cleared only after the old thread is joined; earlier, that thread could miss its stop and go
    // on.
    stopRequested_ = false;
    running_ = true;
    thread_ = std::thread([this, handler = std::move(handler)] { run(handler); });
    return {};
}

void X11ScreenInput::stop()
{
    {
        // Setting the flag under the lock keeps it from falling between the check and the sleep in
        // waitUntil(), where the notification would be lost.
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    // From the handler itself the thread cannot be joined; it ends as the handler returns.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool X11ScreenInput::isRunning() const
{
    std::lock_guard lock(mutex_);
    // False as soon as a stop is requested, though the thread may still be delivering its last
    // frame.
    return running_ && !stopRequested_;
}

QRectF X11ScreenInput::displayBounds() const
{
    std::lock_guard lock(mutex_);
    return bounds_;
}

RationalTime X11ScreenInput::minFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return minFrameDuration_;
}

void X11ScreenInput::setMinFrameDuration(RationalTime duration)
{
    std::lock_guard lock(mutex_);
    // Zero, negative and non-numeric durations bring back 1/60 s. A running capture picks the
    // value up on its next pass.
    minFrameDuration_ = duration.isNumeric() && duration.value > 0 ? duration : defaultFrameDuration;
}

QRectF X11ScreenInput::cropRect() const
{
    std::lock_guard lock(mutex_);
    return cropRect_;
}

void X11ScreenInput::setCropRect(const QRectF& rect)
{
    std::lock_guard lock(mutex_);
    // Kept as given; run() converts it for each frame against the current bounds, so it stays
    // valid when the display changes size.
    cropRect_ = rect;
}

bool X11ScreenInput::capturesCursor() const
{
    std::lock_guard lock(mutex_);
    return capturesCursor_;
}

void X11ScreenInput::setCapturesCursor(bool captures)
{
    std::lock_guard lock(mutex_);
    capturesCursor_ = captures;
}

bool X11ScreenInput::capturesMouseClicks() const
{
    std::lock_guard lock(mutex_);
    return capturesMouseClicks_;
}

void X11ScreenInput::setCapturesMouseClicks(bool captures)
{
    std::lock_guard lock(mutex_);
    capturesMouseClicks_ = captures;
}

bool X11ScreenInput::waitUntil(std::int64_t deadline)
{
    const auto left = std::chrono::nanoseconds(deadline - captureClockNanoseconds());
    std::unique_lock lock(mutex_);
    // A deadline already past does not sleep, but the flag is still checked, so a capture running
    // late can be stopped too. The predicate also keeps stray wake-ups from ending the wait early.
    return !wake_.wait_for(lock, left, [this] { return stopRequested_; });
}

void X11ScreenInput::run(const SampleHandler& handler)
{
    Capture& capture = *capture_;
    xcb_connection_t* x = capture.x.get();
    // The first slot is the present moment, so the first frame is taken without a wait.
    std::int64_t next = captureClockNanoseconds();
    while (waitUntil(next) && !xcb_connection_has_error(x)) {
        QRect bounds;
        QRectF crop;
        RationalTime step;
        {
            // Copied once a pass, so that one frame uses consistent settings and callers are not
            // blocked during the grab.
            std::lock_guard lock(mutex_);
            bounds = bounds_;
            crop = cropRect_;
            step = minFrameDuration_;
        }
        // Advanced before anything can skip the frame: each continue below then waits for a later
        // slot instead of spinning.
        next = nextSlot(next, nanoseconds(step), captureClockNanoseconds());

        capture.takeEvents();
        if (capture.geometryStale) {
            const auto fresh = capture.readGeometry(displayId_);
            if (!fresh) continue; // the display shows nothing now: try again at the next frame
            std::lock_guard lock(mutex_);
            bounds = bounds_ = *fresh;
        }
        // The server refuses an image request reaching beyond the root window, so the rectangle is
        // clipped to the root's size as last read.
        const QRect rect = captureRectangle(bounds, crop).intersected(capture.rootRect);
        if (rect.isEmpty() || !capture.grabber.reserve(std::size_t(rect.width()) * std::size_t(rect.height()))) {
            capture.geometryStale = true;
            continue;
        }

        const RationalTime time = captureClockNow();
        const auto image = capture.grabber.request(capture.x.root(), rect);
        // Sent before waiting for the image, so both requests share one round trip and the pointer
        // is read close to the moment of the pixels.
        const auto pointerCookie = xcb_query_pointer(x, capture.x.root());
        const x11::XcbPointer<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(x, pointerCookie, nullptr));
        // The segment may be read only once this reply is in, as the server writes into it until
        // then.
        if (!capture.grabber.receive(image, rect)) {
            capture.geometryStale = true; // the screen changed under the grab: skip this frame
            continue;
        }
        ffmpeg::FramePtr frame = capture.pool.frame(rect.width(), rect.height());
        if (!frame) continue;
        copyRows(capture.grabber.pixels(), *frame);

        auto attachment = std::make_shared<MouseAndKeyboardAttachment>();
        // On another X screen the pointer has no position here, and the position, button and
        // modifier fields keep their defaults. Otherwise the position is in root pixels, not
        // relative to the crop.
        if (pointer && pointer->same_screen) {
            attachment->cursorPositionX = pointer->root_x;
            attachment->cursorPositionY = pointer->root_y;
            attachment->mouseButtonState = mouseButtons(pointer->mask);
            attachment->keyboardModifiers = x11::modifierFlags(pointer->mask);
        }
        attachment->cursor = capture.cursor.current();
        attachment->cursorScale = 1.0;

        // Called on this thread without mutex_ held, so the handler may change settings or call
        // stop(). While it runs no frame is taken, and a slow one costs slots.
        handler(SampleBuffer{.mediaType = MediaType::video,
                             .presentationTime = time,
                             .duration = step,
                             .frame = shareFrame(frame.release()),
                             .mouseAndKeyboard = std::move(attachment)});
    }
    // Reached after a stop or a lost connection alike; from here on start() accepts a new run and
    // joins this thread first.
    std::lock_guard lock(mutex_);
    running_ = false;
}

} // namespace corvane
