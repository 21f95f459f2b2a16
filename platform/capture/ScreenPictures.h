#pragma once

#include "platform/capture/X11Session.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

// Still pictures of rectangles of the root window (root coordinates, device pixels), all taken
// by one grab of the rectangle around them: through shared memory where the server offers it,
// else through the socket. One answer per rectangle, none where it lies off the screen.
//
// The connection and the segment are kept from grab to grab: a new segment costs many times
// the grab itself, as the server faults in each of its pages. The pictures show the segment's
// pixels, so a grab made while an earlier one's pictures live takes a segment of its own.
// Safe to use from several threads.
class ScreenPictureGrabber {
public:
    explicit ScreenPictureGrabber(X11Session session = X11Session::fromEnvironment());
    ~ScreenPictureGrabber();
    ScreenPictureGrabber(const ScreenPictureGrabber&) = delete;
    ScreenPictureGrabber& operator=(const ScreenPictureGrabber&) = delete;

    std::vector<std::optional<QImage>> grab(const std::vector<QRect>& rects);

    struct Kept;

private:
    X11Session session_;
    std::mutex mutex_;
    std::shared_ptr<Kept> kept_;
};

// One grab through a connection and a segment of its own.
std::vector<std::optional<QImage>> grabScreenPictures(const std::vector<QRect>& rects,
                                                      const X11Session& session = X11Session::fromEnvironment());

} // namespace corvane
