#pragma once

// Drawing an image into a video frame buffer: 32-bit pixels without alpha (QImage::Format_RGB32),
// as the movie writer fills its frames.

#include <QImage>

#include <functional>
#include <optional>

namespace corvane {

// A source of reusable frame buffers; no value when it has none to give.
using PixelBufferPool = std::function<std::optional<QImage>()>;

// The image drawn, scaled to fill it, into a buffer: one from the pool when there is a pool (the
// given buffer is then left alone), else the given buffer, else a new opaque black buffer of the
// image's size. The image is drawn over what the buffer holds. No value when the pool gives no
// buffer or the buffer cannot be drawn into.
std::optional<QImage> pixelBuffer(const QImage& image, const PixelBufferPool* pool = nullptr, QImage* buffer = nullptr);

} // namespace corvane
