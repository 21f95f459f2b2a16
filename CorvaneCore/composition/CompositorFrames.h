#pragma once

#include "platform/capture/VideoFramePool.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaSize.h"

#include <mutex>
#include <optional>

namespace corvane {

// Between the frames of the media layer (top row first, premultiplied RGBA by convention) and
// the images the compositor draws with (bottom row first, origin at the bottom left).

// A source frame of any pixel format as an image whose extent starts at the origin; none when it
// is no video frame or cannot be converted.
std::optional<GraphicsImage> frameImage(const AVFrame& frame);

// A new RGBA frame of the size, rounded to whole pixels; null for a size without a whole pixel
// on either side, beyond the largest raster, or when the buffers cannot be allocated.
ffmpeg::FramePtr makeOutputFrame(const MediaSize& size);

// Output frames as makeOutputFrame makes them, whose pixel memory goes back to the pool when the
// last reference to a frame is dropped: a compositor drawing frame after frame of one size
// touches memory it has touched before rather than fresh pages. Thread-safe.
class OutputFramePool {
public:
    // Its pixels hold no defined value.
    ffmpeg::FramePtr frame(const MediaSize& size);

private:
    std::mutex mutex_;
    VideoFramePool frames_{AV_PIX_FMT_RGBA, 4};
};

// Renders the image's pixels from the origin into the RGBA frame, top row first; what the image
// does not cover is left clear. The images' own renders are partly serial: up to `bands` bands of
// rows render side by side, each on a thread of its own, when processors are free for them.
void renderInto(const GraphicsImage& image, AVFrame& frame, int bands = 1);

// Renders the image, laid out at the layout size, into the RGBA frame scaled by the frame's size
// over the layout size: sampled bilinearly as a plain transform samples, and averaged down first
// where it shrinks below one half, so that detail does not alias. A layout size without area has
// no scale: the image is rendered as it is. Bands as for renderInto.
void renderScaled(const GraphicsImage& image, const MediaSize& layoutSize, const MediaSize& frameSize, AVFrame& frame,
                  int bands = 1);

// Whether makeOutputFrame makes a frame of the size.
bool isOutputFrameSize(const MediaSize& size);

// The image, laid out at the layout size, rendered as renderScaled renders it into a new RGBA
// frame of the frame size. A frame drawn unscaled in one band is the render's own raster, handed
// over without a copy: bottom row first in memory, through a negative line size. Other frames
// come from the pool. Null for a size makeOutputFrame refuses or when memory runs out.
ffmpeg::FramePtr renderFrame(const GraphicsImage& image, const MediaSize& layoutSize, const MediaSize& frameSize,
                             OutputFramePool& pool, int bands = 1);

// Opaque black all over the RGBA frame.
void fillOpaqueBlack(AVFrame& frame);

} // namespace corvane
