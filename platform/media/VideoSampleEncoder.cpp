#include "platform/media/VideoSampleEncoder.h"

#include "platform/media/H264Output.h"
#include "platform/media/RasterFrames.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace corvane {
namespace {

using Code = MediaWriterError::Code;

constexpr int maxSide = 16384;
// A frame whose duration nothing tells lasts one frame at the capture rate.
constexpr std::int64_t defaultFrameTicks = VideoSampleEncoder::timeScale / 60;

// Capture must keep up with 60 frames a second on two cores: the fastest preset does with room
// to spare, and a moderate quality keeps text sharp.
constexpr const char* capturePreset = "ultrafast";
constexpr const char* captureQuality = "20";

// Repeats the last column and row of the content into the padding of a yuv420p frame. swscale
// blends the last chroma sample of an odd side with what lies beyond the edge, so the chroma
// sample before it is repeated too.
void padToEven(AVFrame& frame, int contentWidth, int contentHeight)
{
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
    const int chromaWidth = frame.width / 2;
    const int chromaHeight = frame.height / 2;
    if (frame.width > contentWidth) {
        repeatColumn(0, contentHeight, contentWidth);
        if (chromaWidth > 1) {
            repeatColumn(1, chromaHeight, chromaWidth - 1);
            repeatColumn(2, chromaHeight, chromaWidth - 1);
        }
    }
    if (frame.height > contentHeight) {
        repeatRow(0, frame.width, contentHeight);
        if (chromaHeight > 1) {
            repeatRow(1, chromaWidth, chromaHeight - 1);
            repeatRow(2, chromaWidth, chromaHeight - 1);
        }
    }
}

bool isYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && descriptor->nb_components >= 3;
}

} // namespace

VideoSampleEncoder::VideoSampleEncoder(std::filesystem::path file, const AssetWriterSettings& settings)
    : file_(std::move(file)), settings_(settings)
{
}

VideoSampleEncoder::~VideoSampleEncoder() = default;

std::expected<void, MediaWriterError> VideoSampleEncoder::start()
{
    if (settings_.width > 0 && settings_.height > 0) return open(settings_.width, settings_.height);
    // The size comes with the first frame; the file is made now all the same.
    std::FILE* created = std::fopen(file_.c_str(), "wb");
    if (!created) return mediaWriterFailure(Code::cannotOpenOutput, AVERROR(errno));
    std::fclose(created);
    return {};
}

std::expected<void, MediaWriterError> VideoSampleEncoder::open(int width, int height)
{
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return mediaWriterFailure(Code::invalidSize);
    contentWidth_ = width;
    contentHeight_ = height;
    const int encodedWidth = evenUp(width);
    const int encodedHeight = evenUp(height);
    auto opened = openH264Output(output_, {.muxerName = "mov",
                                           .file = file_,
                                           .width = encodedWidth,
                                           .height = encodedHeight,
                                           .timeScale = timeScale,
                                           .preset = capturePreset,
                                           .crf = captureQuality});
    if (!opened) return opened;
    yuv_ = makeFrame(AV_PIX_FMT_YUV420P, encodedWidth, encodedHeight);
    if (!yuv_) return mediaWriterFailure(Code::cannotConvertFrame, AVERROR(ENOMEM));
    return {};
}

std::expected<void, MediaWriterError> VideoSampleEncoder::add(const SampleBuffer& sample, const SessionWindow& session)
{
    if (!output_.isOpen()) {
        if (auto opened = open(sample.width(), sample.height()); !opened) return opened;
    }
    const std::int64_t pts = session.offset(sample.presentationTime, timeScale);
    if (held_.frame) {
        lastInterval_ = pts - heldPts_;
        if (auto encoded = encodeHeld(pts, session); !encoded) return encoded;
    }
    held_ = sample;
    heldPts_ = pts;
    return {};
}

std::expected<void, MediaWriterError> VideoSampleEncoder::encodeHeld(std::int64_t until, const SessionWindow& session)
{
    const SampleBuffer frame = std::exchange(held_, {});
    std::int64_t from = std::max<std::int64_t>({heldPts_, 0, lastPts_ + 1});
    std::int64_t to = until;
    if (const auto end = session.endOffset(timeScale)) to = std::min(to, *end);
    if (to <= from) return {};
    if (auto converted = convert(*frame.frame); !converted) return converted;
    yuv_->pts = from;
    output_.setPacketDuration(to - from);
    lastPts_ = from;
    return output_.encode(*yuv_);
}

std::expected<void, MediaWriterError> VideoSampleEncoder::convert(const AVFrame& frame)
{
    if (const int status = av_frame_make_writable(yuv_.get()); status < 0)
        return mediaWriterFailure(Code::cannotConvertFrame, status);
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const Source source{frame.width, frame.height, frame.format, frame.color_range == AVCOL_RANGE_JPEG};
    if (!convert_ || source != convertSource_) {
        convert_.reset(sws_getContext(frame.width, frame.height, format, contentWidth_, contentHeight_,
                                      AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!convert_) return mediaWriterFailure(Code::cannotConvertFrame, AVERROR(EINVAL));
        // Cameras may send full-range YUV in an ordinary YUV format; the movie is in video range.
        if (source.fullRange && isYuv(format)) {
            const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
            sws_setColorspaceDetails(convert_.get(), bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
        }
        convertSource_ = source;
    }
    sws_scale(convert_.get(), frame.data, frame.linesize, 0, frame.height, yuv_->data, yuv_->linesize);
    padToEven(*yuv_, contentWidth_, contentHeight_);
    return {};
}

std::expected<void, MediaWriterError> VideoSampleEncoder::finish(const SessionWindow& session)
{
    if (!output_.isOpen()) return mediaWriterFailure(Code::notStarted);
    const auto end = session.endOffset(timeScale);
    if (held_.frame) {
        std::int64_t until = heldPts_ + (lastInterval_ > 0 ? lastInterval_ : defaultFrameTicks);
        if (held_.duration.isNumeric() && held_.duration.value > 0)
            until = heldPts_ + av_rescale_rnd(held_.duration.value, timeScale, held_.duration.timeScale, AV_ROUND_NEAR_INF);
        if (end) until = *end;
        if (auto encoded = encodeHeld(until, session); !encoded) return encoded;
    }
    // The last frame lasts until the end, also when frames after the end were dropped.
    if (end && lastPts_ >= 0 && *end > lastPts_) output_.setPacketDuration(*end - lastPts_);
    return output_.finish();
}

} // namespace corvane
