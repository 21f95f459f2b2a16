#pragma once

#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/pixfmt.h>
}

namespace corvane {

// Frames of one pixel format whose pixel memory is recycled: a frame's buffer goes back to the
// pool when the last reference to it is dropped, so a steady stream of frames of one size
// allocates nothing after the first few. A change of size starts a new pool; buffers still out
// keep the old one alive until they return. Single-packed formats only (BGR0, RGBA ...).
// Not thread-safe to take from; frames may be released on any thread.
class VideoFramePool {
public:
    VideoFramePool(AVPixelFormat format, int bytesPerPixel) : format_(format), bytesPerPixel_(bytesPerPixel) {}
    ~VideoFramePool();
    VideoFramePool(const VideoFramePool&) = delete;
    VideoFramePool& operator=(const VideoFramePool&) = delete;

    // A frame of that size with uninitialised pixels; null when memory runs out.
    ffmpeg::FramePtr frame(int width, int height);

private:
    void resize(int width, int height);

    const AVPixelFormat format_;
    const int bytesPerPixel_;
    AVBufferPool* pool_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int lineSize_ = 0;
};

} // namespace corvane
