/*
 * Turns rasters into H.264 pictures whose timestamps strictly increase. open checks the size,
 * opens the encoder output and makes the frames that are reused; add fails until that output is
 * open. Each raster goes through fillRgba into rgba_, is converted into yuv_ and is encoded with a
 * time in the track's time scale. lastPts_ and frameStep_ carry the timing from one add to the
 * next.
 */
#include "platform/media/MovieWriter.h"

#include "platform/media/H264Output.h"
#include "platform/media/RasterFrames.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <string>

namespace corvane {

namespace {

using WriterCode = MediaWriterError::Code;

} // namespace

MovieWriter::~MovieWriter() = default;

std::expected<void, MediaWriterError> MovieWriter::open(const Settings& settings)
{
    settings_ = settings;
    constexpr int maxSide = 16384;
    if (settings.width <= 0 || settings.height <= 0 || settings.width > maxSide || settings.height > maxSide)
        return mediaWriterFailure(WriterCode::invalidSize);
    // An odd side grows by one, so 641 × 480 is encoded as 642 × 480.
    const int width = evenUp(settings.width);
    const int height = evenUp(settings.height);
    auto opened = openH264Output(output_, {.muxerName = settings.container == MovieContainer::quickTime ? "mov" : "mp4",
                                           .file = settings.file,
                                           .width = width,
                                           .height = height,
                                           .timeScale = settings.timeScale,
                                           .frameRate = settings.frameRate,
                                           .fastStart = settings.fastStart,
                                           .preset = "medium",
                                           .crf = "18"});
    if (!opened) return opened;

    rgba_ = makeFrame(AV_PIX_FMT_RGBA, width, height);
    yuv_ = makeFrame(AV_PIX_FMT_YUV420P, width, height);
    toYuv_.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                nullptr, nullptr, nullptr));
    if (!rgba_ || !yuv_ || !toYuv_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    if (settings.frameRate > 0) {
        // A time scale of 600 at 24 frames a second gives a step of 25. A rate above twice the
        // time scale rounds to 0, which would read as no known rate, so the step is at least 1.
        const std::int64_t step = av_rescale_rnd(settings.timeScale, 1, settings.frameRate, AV_ROUND_NEAR_INF);
        frameStep_ = std::max<std::int64_t>(1, step);
    }
    output_.setPacketDuration(frameStep_);
    return {};
}

std::expected<void, MediaWriterError> MovieWriter::fillRgba(const Raster& frame)
{
    if (frame.width() == settings_.width && frame.height() == settings_.height) {
        copyOverBlackPadded(frame, *rgba_);
        return {};
    }
    if (frame.isEmpty()) return mediaWriterFailure(WriterCode::invalidSize);
    // Kept while rasters stay the same size, made anew when it changes.
    if (!unscaled_ || unscaled_->width != frame.width() || unscaled_->height != frame.height()) {
        unscaled_ = makeFrame(AV_PIX_FMT_RGBA, frame.width(), frame.height());
        resize_.reset(sws_getContext(frame.width(), frame.height(), AV_PIX_FMT_RGBA, settings_.width,
                                     settings_.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!unscaled_ || !resize_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    }
    copyOverBlackPadded(frame, *unscaled_);
    sws_scale(resize_.get(), unscaled_->data, unscaled_->linesize, 0, frame.height(), rgba_->data, rgba_->linesize);
    // The scaler fills only the size asked for, so the padding of an odd side is filled here.
    repeatEdges(*rgba_, settings_.width, settings_.height);
    return {};
}

std::expected<void, MediaWriterError> MovieWriter::add(const Raster& frame, RationalTime time)
{
    if (!output_.isOpen()) return mediaWriterFailure(WriterCode::notStarted);
    // The encoder may still hold a reference to the last picture's buffers; writing into them
    // could change a frame already handed over.
    int status = av_frame_make_writable(rgba_.get());
    if (status >= 0) status = av_frame_make_writable(yuv_.get());
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    if (auto filled = fillRgba(frame); !filled) return filled;
    sws_scale(toYuv_.get(), rgba_->data, rgba_->linesize, 0, rgba_->height, yuv_->data, yuv_->linesize);

    std::int64_t pts = lastPts_ + 1;
    if (time.isNumeric())
        pts = av_rescale_q_rnd(time.value, AVRational{1, time.timeScale}, AVRational{1, settings_.timeScale},
                               AV_ROUND_NEAR_INF);
    // After a frame at 20, one at 20 or earlier goes to 21. A first frame with a negative time
    // goes to 0, since lastPts_ starts at -1.
    if (pts <= lastPts_) pts = lastPts_ + 1;
    // Without a frame rate the gap since the previous frame is the duration, so it is taken before
    // lastPts_ moves on.
    if (frameStep_ == 0 && lastPts_ >= 0) output_.setPacketDuration(pts - lastPts_);
    lastPts_ = pts;
    yuv_->pts = pts;
    return output_.encode(*yuv_);
}

std::expected<void, MediaWriterError> MovieWriter::finish() { return output_.finish(); }

} // namespace corvane
