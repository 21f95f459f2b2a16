#include "platform/media/VideoSampleEncoder.h"

#include "platform/media/H264Output.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;

constexpr int maxSide = 16384;
// A frame whose duration nothing tells lasts one frame at the capture rate.
constexpr std::int64_t defaultFrameTicks = VideoSampleEncoder::timeScale / 60;

// Capture must keep up with 60 frames a second on two cores: the fastest preset does with room
// to spare, and a moderate quality keeps text sharp.
constexpr const char* capturePreset = "ultrafast";
constexpr const char* captureQuality = "20";
// A key frame at least this often, in ticks: a player seeking into the take decodes at most this
// much of it. Capture timing varies, so the interval is kept in time rather than in frames.
constexpr std::int64_t keyFrameTicks = 2 * VideoSampleEncoder::timeScale;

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
    if (!created) return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(errno));
    std::fclose(created);
    return {};
}

std::expected<void, MediaWriterError> VideoSampleEncoder::open(int width, int height)
{
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return mediaWriterFailure(WriterCode::invalidSize);
    const int encodedWidth = evenUp(width);
    const int encodedHeight = evenUp(height);
    auto opened = openH264Output(output_, {.muxerName = "mov",
                                           .file = file_,
                                           .width = encodedWidth,
                                           .height = encodedHeight,
                                           .timeScale = timeScale,
                                           .fragmented = true,
                                           .preset = capturePreset,
                                           .crf = captureQuality});
    if (!opened) return opened;
    return converter_.open(width, height);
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
    auto converted = converter_.convert(*frame.frame);
    if (!converted) return std::unexpected(converted.error());
    (*converted)->pts = from;
    const bool key = lastKeyPts_ < 0 || from - lastKeyPts_ >= keyFrameTicks;
    (*converted)->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (key) lastKeyPts_ = from;
    output_.setPacketDuration(to - from);
    lastPts_ = from;
    return output_.encode(**converted);
}

std::expected<void, MediaWriterError> VideoSampleEncoder::finish(const SessionWindow& session)
{
    if (!output_.isOpen()) return mediaWriterFailure(WriterCode::notStarted);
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
