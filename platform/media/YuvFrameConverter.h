#pragma once

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaWriterError.h"

#include <expected>

namespace corvane {

// Turns frames of any pixel format and size into the yuv420p frames that the H.264 outputs
// encode: scaled to the content size, converted to BT.601 video range, and padded to even sides
// (4:2:0 needs them) by repeating the last column or row. Full-range YUV from cameras is
// converted to video range. RGBA is taken as it is: a premultiplied frame shows over black.
class YuvFrameConverter {
public:
    // Allocates the output frame: the content size padded to even. `scaleFlags` are swscale's.
    std::expected<void, MediaWriterError> open(int contentWidth, int contentHeight, int scaleFlags = SWS_BILINEAR);
    bool isOpen() const { return yuv_ != nullptr; }

    int contentWidth() const { return contentWidth_; }
    int contentHeight() const { return contentHeight_; }

    // The converted frame, the converter's own until the next conversion.
    std::expected<AVFrame*, MediaWriterError> convert(const AVFrame& frame);

private:
    // What the conversion context was made for.
    struct Source {
        int width = 0, height = 0, format = -1;
        bool fullRange = false;
        bool operator==(const Source&) const = default;
    };

    int contentWidth_ = 0; // the size before padding to even
    int contentHeight_ = 0;
    int scaleFlags_ = SWS_BILINEAR;
    ffmpeg::FramePtr yuv_;
    ffmpeg::ScaleContextPtr convert_;
    Source convertSource_;
};

} // namespace corvane
