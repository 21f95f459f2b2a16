#pragma once

#include "platform/capture/X11Session.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace corvane {

// Still pictures of rectangles of the root window (root coordinates, device pixels), all taken
// by one grab of the rectangle around them: through shared memory where the server offers it,
// else through the socket. One answer per rectangle, none where it lies off the screen.
std::vector<std::optional<QImage>> grabScreenPictures(const std::vector<QRect>& rects,
                                                      const X11Session& session = X11Session::fromEnvironment());

} // namespace corvane
