/*
 * Converts a decoded frame with a one-off swscale context that has the same size on both sides, so
 * only the pixel format changes, and writes the result straight into the image's own memory.
 */
#include "platform/media/FrameImage.h"

#include "platform/media/FFmpegHandles.h"

namespace corvane {

QImage imageFromFrame(const AVFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) return {};
    const auto format = static_cast<AVPixelFormat>(frame.format);
    ffmpeg::ScaleContextPtr convert(sws_getContext(frame.width, frame.height, format, frame.width, frame.height,
                                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!convert) return {};
    QImage image(frame.width, frame.height, QImage::Format_RGBA8888);
    if (image.isNull()) return {};
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    // A short row count means part of the image was left unwritten, so nothing is returned.
    if (sws_scale(convert.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height) return {};
    return image;
}

} // namespace corvane
