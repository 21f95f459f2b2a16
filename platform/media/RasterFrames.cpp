/*
 * Allocates FFmpeg frames and fills them with four-byte pixels from a raster, whose rows are
 * stored bottom first and so are read in reverse. The two copies differ in what they do with alpha
 * and with frame pixels beyond the raster: one leaves them transparent, the other repeats the
 * nearest edge. Rows are reached through linesize, which may be wider than the visible pixels.
 */
#include "platform/media/RasterFrames.h"

#include <algorithm>
#include <cstring>

namespace corvane {

ffmpeg::FramePtr makeFrame(AVPixelFormat format, int width, int height)
{
    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // An alignment of 0 lets FFmpeg choose one for the processor, so rows may end in padding.
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    return frame;
}

namespace {

std::uint8_t unpremultiplied(std::uint8_t component, std::uint8_t alpha)
{
    if (alpha == 0) return 0;
    // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
    // cap catches a component larger than its alpha, which would not fit a byte.
    return static_cast<std::uint8_t>(std::min(255, (component * 255 + alpha / 2) / alpha));
}

// The raster row shown at frame row `top` (counted from the top), or null when there is none.
const std::uint8_t* rasterRowFromTop(const Raster& raster, int top)
{
    if (top < 0 || top >= raster.height()) return nullptr;
    // With a height of 3, frame row 0 reads raster row 2 and frame row 2 reads raster row 0.
    return raster.row(raster.height() - 1 - top);
}

} // namespace

void copyStraightRgba(const Raster& raster, AVFrame& frame)
{
    const int columns = std::min(frame.width, raster.width());
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* target = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        const std::uint8_t* source = rasterRowFromTop(raster, y);
        // Below the raster nothing is copied, and the memset at the end of the loop clears the
        // whole row. Beside it only the tail is cleared: a raster 60 wide in a frame 100 wide
        // leaves 40 pixels, 160 bytes.
        const int copied = source ? columns : 0;
        for (int x = 0; x < copied; ++x) {
            const std::uint8_t* pixel = source + x * 4;
            std::uint8_t* out = target + x * 4;
            const std::uint8_t alpha = pixel[3];
            // Opaque pixels, the most common ones, are the same either way.
            if (alpha == 255) {
                std::memcpy(out, pixel, 4);
                continue;
            }
            out[0] = unpremultiplied(pixel[0], alpha);
            out[1] = unpremultiplied(pixel[1], alpha);
            out[2] = unpremultiplied(pixel[2], alpha);
            out[3] = alpha;
        }
        std::memset(target + copied * 4, 0, static_cast<std::size_t>(frame.width - copied) * 4);
    }
}

void copyOverBlackPadded(const Raster& raster, AVFrame& frame)
{
    // An empty raster has no last row or column to repeat, so it becomes plain opaque black.
    if (raster.isEmpty()) {
        for (int y = 0; y < frame.height; ++y) {
            std::uint8_t* target = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
            for (int x = 0; x < frame.width; ++x) std::memcpy(target + x * 4, "\0\0\0\xff", 4);
        }
        return;
    }
    const int columns = std::min(frame.width, raster.width());
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* target = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        // Clamping repeats the last row: with a raster 1080 high in a frame 1088 high, rows 1080
        // to 1087 all read row 1079.
        const std::uint8_t* source = rasterRowFromTop(raster, std::min(y, raster.height() - 1));
        for (int x = 0; x < columns; ++x) {
            // Premultiplied colour over black is the premultiplied colour itself.
            const std::uint8_t* pixel = source + x * 4;
            std::uint8_t* out = target + x * 4;
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
            out[3] = 255;
        }
        for (int x = columns; x < frame.width; ++x) std::memcpy(target + x * 4, target + (columns - 1) * 4, 4);
    }
}

void repeatEdges(AVFrame& frame, int width, int height)
{
    // An empty region has no edge pixel, and the offsets of its last row and column would be
    // negative.
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* target = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        if (y >= height) {
            const std::uint8_t* last = frame.data[0] + static_cast<std::ptrdiff_t>(height - 1) * frame.linesize[0];
            // Rows are handled top down, so the last row of the region already has its right
            // margin filled, and copying it at full width fills the corner too.
            std::memcpy(target, last, static_cast<std::size_t>(frame.width) * 4);
            continue;
        }
        for (int x = width; x < frame.width; ++x) std::memcpy(target + x * 4, target + (width - 1) * 4, 4);
    }
}

} // namespace corvane
