/*
 * Hands out frames over pooled buffers of one size, and starts a new pool on the first frame and
 * whenever the size asked for differs from the last.
 */
#include "platform/capture/VideoFramePool.h"

namespace corvane {
namespace {

// Rows start on 64-byte boundaries, which the scalers' vector code reads fastest.
constexpr int rowAlignment = 64;

} // namespace

VideoFramePool::~VideoFramePool()
{
    av_buffer_pool_uninit(&pool_);
}

void VideoFramePool::resize(int width, int height)
{
    av_buffer_pool_uninit(&pool_);
    width_ = width;
    height_ = height;
    // Rounds up to whole 64-byte steps: 100 pixels of 4 bytes are 400 bytes, (400 + 63) / 64 = 7,
    // so 448.
    lineSize_ = (width * bytesPerPixel_ + rowAlignment - 1) / rowAlignment * rowAlignment;
    pool_ = av_buffer_pool_init(static_cast<std::size_t>(lineSize_) * static_cast<std::size_t>(height), nullptr);
}

ffmpeg::FramePtr VideoFramePool::frame(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    if (!pool_ || width != width_ || height != height_) resize(width, height);
    // A pool that could not be made stays null, so the next call tries again.
    if (!pool_) return nullptr;

    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->buf[0] = av_buffer_pool_get(pool_);
    if (!frame->buf[0]) return nullptr;
    frame->data[0] = frame->buf[0]->data;
    frame->linesize[0] = lineSize_;
    frame->width = width;
    frame->height = height;
    frame->format = format_;
    return frame;
}

} // namespace corvane
