/*
 * Converts one picture at a time into a reused yuv420p frame with even sides. open() fixes the
 * content size and allocates that frame, and convert() scales into it, fills the padding and hands
 * out a pointer to it, so open() must succeed first. The swscale context is kept between calls and
 * rebuilt only when the source's size, format or range changes.
 */
#include "platform/media/YuvFrameConverter.h"

#include "platform/media/H264Output.h"
#include "platform/media/RasterFrames.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;

// Repeats the last column and row of the content into the padding of a yuv420p frame. swscale
// blends the last chroma sample of an odd side with what lies beyond the edge, so the chroma
// sample before it is repeated too.
void padToEven(AVFrame& frame, int contentWidth, int contentHeight)
{
    // Each pixel of the column is copied from its left neighbour, so `column` must be at least 1.
    auto repeatColumn = [&](int plane, int rows, int column) {
        std::uint8_t* data = frame.data[plane];
        const auto stride = static_cast<std::ptrdiff_t>(frame.linesize[plane]);
        for (int y = 0; y < rows; ++y) data[y * stride + column] = data[y * stride + column - 1];
    };
    auto repeatRow = [&](int plane, int width, int row) {
        std::uint8_t* data = frame.data[plane];
        const auto stride = static_cast<std::ptrdiff_t>(frame.linesize[plane]);
        std::memcpy(data + row * stride, data + (row - 1) * stride, static_cast<std::size_t>(width));
    };
    // Content of 5x3 sits in a 6x4 frame with 3x2 chroma: luma column 5 repeats column 4, chroma
    // column 2 repeats column 1, and luma row 3 repeats row 2.
    const int chromaWidth = frame.width / 2;
    const int chromaHeight = frame.height / 2;
    if (frame.width > contentWidth) {
        repeatColumn(0, contentHeight, contentWidth);
        // With a single chroma column there is no neighbour to repeat.
        if (chromaWidth > 1) {
            repeatColumn(1, chromaHeight, chromaWidth - 1);
            repeatColumn(2, chromaHeight, chromaWidth - 1);
        }
    }
    // Rows come after columns and span the full frame width, so the corner takes the already
    // repeated column.
    if (frame.height > contentHeight) {
        repeatRow(0, frame.width, contentHeight);
        if (chromaHeight > 1) {
            repeatRow(1, chromaWidth, chromaHeight - 1);
            repeatRow(2, chromaWidth, chromaHeight - 1);
        }
    }
}

// Needs three components, so grey formats do not count as YUV; an unknown format has no descriptor
// and gives false.
bool isYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && descriptor->nb_components >= 3;
}

} // namespace

std::expected<void, MediaWriterError> YuvFrameConverter::open(int contentWidth, int contentHeight, int scaleFlags)
{
    contentWidth_ = contentWidth;
    contentHeight_ = contentHeight;
    scaleFlags_ = scaleFlags;
    // A context made for the former content size must not outlive it; the next convert() builds a
    // new one.
    convert_.reset();
    convertSource_ = {};
    yuv_ = makeFrame(AV_PIX_FMT_YUV420P, evenUp(contentWidth), evenUp(contentHeight));
    if (!yuv_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    return {};
}

std::expected<AVFrame*, MediaWriterError> YuvFrameConverter::convert(const AVFrame& frame)
{
    if (!yuv_) return mediaWriterFailure(WriterCode::notStarted);
    if (frame.width <= 0 || frame.height <= 0) return mediaWriterFailure(WriterCode::invalidSize);
    // An encoder may still hold a reference to the last picture's buffer; this moves to a fresh
    // buffer then, so that picture is not overwritten.
    if (const int status = av_frame_make_writable(yuv_.get()); status < 0)
        return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const Source source{frame.width, frame.height, frame.format, frame.color_range == AVCOL_RANGE_JPEG};
    // Range is part of the comparison because it is applied only when a context is made.
    if (!convert_ || source != convertSource_) {
        convert_.reset(sws_getContext(frame.width, frame.height, format, contentWidth_, contentHeight_,
                                      AV_PIX_FMT_YUV420P, scaleFlags_, nullptr, nullptr, nullptr));
        if (!convert_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(EINVAL));
        // Cameras may send full-range YUV in an ordinary YUV format; the movie is in video range.
        if (source.fullRange && isYuv(format)) {
            const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
            // Source range 1 is full and destination range 0 is video; brightness stays 0,
            // contrast and saturation 1.0 in 16.16 fixed point.
            sws_setColorspaceDetails(convert_.get(), bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
        }
        convertSource_ = source;
    }
    sws_scale(convert_.get(), frame.data, frame.linesize, 0, frame.height, yuv_->data, yuv_->linesize);
    padToEven(*yuv_, contentWidth_, contentHeight_);
    return yuv_.get();
}

} // namespace corvane
