#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <QImage>

namespace corvane {

// A decoded video frame of any pixel format as an RGBA image, top row first; the null image
// when the frame is not a video frame or cannot be converted.
QImage imageFromFrame(const AVFrame& frame);

} // namespace corvane
