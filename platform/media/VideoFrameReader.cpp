#include "platform/media/VideoFrameReader.h"

#include "platform/media/FrameRotation.h"

#include <algorithm>

namespace corvane {

using ReadCode = MediaReadError::Code;

namespace {

std::int64_t ptsOf(const AVFrame& frame)
{
    return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

constexpr int maximumSeekTries = 8;

bool isAlreadyIn(const AVFrame& frame, const VideoOutputSettings& output)
{
    return (output.pixelFormat == AV_PIX_FMT_NONE || output.pixelFormat == frame.format)
        && (output.width <= 0 || output.width == frame.width) && (output.height <= 0 || output.height == frame.height);
}

} // namespace

VideoFrameReader::VideoFrameReader(std::unique_ptr<TrackDecoder> decoder, std::filesystem::path file, AssetTrack track)
    : decoder_(std::move(decoder)), file_(std::move(file)), track_(std::move(track)),
      timeBase_(decoder_->stream().time_base)
{
}

std::expected<std::unique_ptr<VideoFrameReader>, MediaReadError> VideoFrameReader::make(const MediaAsset& asset,
                                                                                      const AssetTrack& track)
{
    if (track.mediaType != MediaType::video) return mediaReadFailure(ReadCode::noSuchTrack);
    auto decoder = TrackDecoder::open(asset.file(), track.streamIndex);
    if (!decoder) return std::unexpected(decoder.error());
    std::unique_ptr<VideoFrameReader> reader(new VideoFrameReader(std::move(*decoder), asset.file(), track));
    if (auto first = reader->decodeNext(); !first) return std::unexpected(first.error());
    if (!reader->next_) return mediaReadFailure(ReadCode::noMediaData);
    reader->firstPts_ = ptsOf(*reader->next_);
    return reader;
}

std::expected<SampleBuffer, MediaReadError> VideoFrameReader::frame(RationalTime time, std::stop_token stop)
{
    if (!time.isNumeric()) return mediaReadFailure(ReadCode::invalidTime);
    // The last frame at or before the time: round the time down to the track's units.
    const std::int64_t wanted = std::max(
        firstPts_, av_rescale_q_rnd(time.value, AVRational{1, time.timeScale}, timeBase_,
                                    AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX)));
    if (damaged_) {
        if (auto reopened = reopen(); !reopened) return std::unexpected(reopened.error());
    }
    decoder_->aimAt(wanted);
    if (damaged_ || (abandonedAim_ && wanted < *abandonedAim_) || needsSeek(wanted)) {
        damaged_ = false;
        if (auto sought = seekTo(wanted); !sought) {
            damaged_ = true;
            return std::unexpected(sought.error());
        }
    }
    if (auto decoded = decodeUpTo(wanted, stop); !decoded) {
        if (decoded.error().code == ReadCode::abandoned) abandonedAim_ = std::max(abandonedAim_.value_or(wanted), wanted);
        else damaged_ = true;
        return std::unexpected(decoded.error());
    }
    abandonedAim_.reset();
    return sampleOf(current_);
}

std::expected<SampleBuffer, MediaReadError> VideoFrameReader::frame(RationalTime time, const VideoOutputSettings& output,
                                                                   std::stop_token stop)
{
    auto decoded = frame(time, std::move(stop));
    if (!decoded) return decoded;
    // Converted at the coded size that turns into the size asked.
    VideoOutputSettings coded = output;
    if (track_.rotation == 90 || track_.rotation == 270) std::swap(coded.width, coded.height);
    if (!isAlreadyIn(*decoded->frame, coded)) {
        auto converted = convert(*decoded->frame, coded);
        if (!converted) return std::unexpected(converted.error());
        decoded->frame = std::move(*converted);
    }
    if (track_.rotation != 0) {
        auto turned = turnUpright(std::move(decoded->frame));
        if (!turned) return std::unexpected(turned.error());
        decoded->frame = std::move(*turned);
    }
    return decoded;
}

std::expected<SharedFrame, MediaReadError> VideoFrameReader::turnUpright(SharedFrame frame)
{
    auto turned = rotatedFrame(*frame, track_.rotation);
    if (!turned) {
        // A format whose planes do not turn as they are is turned as RGBA.
        auto converted = convert(*frame, VideoOutputSettings{AV_PIX_FMT_RGBA});
        if (!converted) return std::unexpected(converted.error());
        turned = rotatedFrame(**converted, track_.rotation);
    }
    if (!turned || !*turned) return mediaReadFailure(ReadCode::cannotConvert);
    return shareFrame(turned->release());
}

bool VideoFrameReader::needsSeek(std::int64_t timestamp) const
{
    if (current_ && timestamp < ptsOf(*current_)) return true;
    if (!current_ && next_ && timestamp < ptsOf(*next_)) return true;
    if (!next_ || timestamp <= ptsOf(*next_)) return false;
    // Ahead: decoding on passes every frame up to the time, where a key frame between here and
    // there starts the same frame with fewer decoded on the way. Only a key frame a few frames
    // ahead is not worth the seek, which restarts the decoder's threads.
    const auto key = shownKeyFrameBefore(timestamp);
    const std::int64_t closeAhead = av_rescale_q(1, AVRational{1, 10}, timeBase_);
    return key && *key > ptsOf(*next_) + closeAhead;
}

std::optional<std::int64_t> VideoFrameReader::shownKeyFrameBefore(std::int64_t timestamp) const
{
    return decoder_->keyFrameBefore(timestamp - decoder_->presentationDelay());
}

std::expected<void, MediaReadError> VideoFrameReader::seekTo(std::int64_t timestamp)
{
    ++seekCount_;
    const std::int64_t first = decoder_->firstTimestamp();
    // The key frame shown at or before the time, as far as the delays seen so far tell.
    std::int64_t target = std::max(first, timestamp - decoder_->presentationDelay());
    std::int64_t backOff = std::max<std::int64_t>(1, av_rescale_q(1, AVRational{1, 1}, timeBase_));
    // A key frame of a movie with B-frames may still be shown after the time asked, when its
    // delay is larger than any read before: step back until the first frame decoded is not.
    for (int attempt = 0; attempt < maximumSeekTries; ++attempt) {
        const auto key = decoder_->keyFrameBefore(target);
        if (auto sought = decoder_->seek(target); !sought) return sought;
        current_.reset();
        next_.reset();
        ended_ = false;
        abandonedAim_.reset();
        if (auto decoded = decodeNext(); !decoded) return decoded;
        if (target <= first || (next_ && ptsOf(*next_) <= timestamp)) return {};
        // Just before the key frame that was found, or further back when the index knows none.
        target = key ? std::min(*key, target) - 1 : std::min(target, next_ ? ptsOf(*next_) : target) - backOff;
        target = std::max(first, target);
        backOff *= 2;
    }
    return mediaReadFailure(ReadCode::decodingFailed);
}

// A decoder that met damaged data, or an input whose reading failed, may keep failing whatever is
// asked of it: a new one reads the file as it is now.
std::expected<void, MediaReadError> VideoFrameReader::reopen()
{
    auto decoder = TrackDecoder::open(file_, track_.streamIndex);
    if (!decoder) return std::unexpected(decoder.error());
    decoder_ = std::move(*decoder);
    current_.reset();
    next_.reset();
    ended_ = false;
    abandonedAim_.reset();
    return {};
}

std::expected<void, MediaReadError> VideoFrameReader::decodeNext()
{
    auto decoded = decoder_->nextFrame();
    if (!decoded) return std::unexpected(decoded.error());
    if (*decoded)
        next_ = shareFrame(decoded->release());
    else
        ended_ = true;
    return {};
}

std::expected<void, MediaReadError> VideoFrameReader::decodeUpTo(std::int64_t timestamp, const std::stop_token& stop)
{
    while (true) {
        if (!next_ && !ended_) {
            if (auto decoded = decodeNext(); !decoded) return decoded;
        }
        if (!next_ || (current_ && ptsOf(*next_) > timestamp)) break;
        // Stopped with the next frame in hand, as every other request leaves the reader, so that
        // the next one knows whether to seek.
        if (stop.stop_requested()) return mediaReadFailure(ReadCode::abandoned);
        // Without a frame yet (at the start of the track) the first frame stands in.
        current_ = std::move(next_);
    }
    if (!current_) return mediaReadFailure(ReadCode::noMediaData);
    return {};
}

SampleBuffer VideoFrameReader::sampleOf(const SharedFrame& frame) const
{
    const std::int64_t pts = ptsOf(*frame);
    std::int64_t duration = 0;
    if (next_)
        duration = ptsOf(*next_) - pts;
    else if (frame->pkt_duration > 0)
        duration = frame->pkt_duration;
    else if (track_.timeRange.isValid())
        duration = std::max<std::int64_t>(
            0, av_rescale_q(track_.timeRange.end().value, AVRational{1, track_.timeRange.end().timeScale}, timeBase_) - pts);
    SampleBuffer sample;
    sample.mediaType = MediaType::video;
    sample.presentationTime = RationalTime(pts * timeBase_.num, timeBase_.den);
    sample.duration = RationalTime(duration * timeBase_.num, timeBase_.den);
    sample.frame = frame;
    return sample;
}

std::expected<SharedFrame, MediaReadError> VideoFrameReader::convert(const AVFrame& frame, const VideoOutputSettings& output)
{
    const int width = output.width > 0 ? output.width : frame.width;
    const int height = output.height > 0 ? output.height : frame.height;
    const AVPixelFormat format = output.pixelFormat != AV_PIX_FMT_NONE ? output.pixelFormat : AVPixelFormat(frame.format);
    // swscale's accurate rounding and full chroma interpolation made a 1080p export take half as long
    // again, without a difference that shows in the composed movie.
    scale_.reset(sws_getCachedContext(scale_.release(), frame.width, frame.height, AVPixelFormat(frame.format), width,
                                      height, format, SWS_BICUBIC,
                                      nullptr, nullptr, nullptr));
    if (!scale_) return mediaReadFailure(ReadCode::cannotConvert);
    ffmpeg::FramePtr converted(av_frame_alloc());
    converted->format = format;
    converted->width = width;
    converted->height = height;
    // swscale writes whole SIMD blocks: the rows are padded to 64 bytes.
    if (const int allocated = av_frame_get_buffer(converted.get(), 64); allocated < 0)
        return mediaReadFailure(ReadCode::cannotConvert, allocated);
    av_frame_copy_props(converted.get(), &frame);
    if (const int scaled = sws_scale(scale_.get(), frame.data, frame.linesize, 0, frame.height, converted->data,
                                     converted->linesize);
        scaled != height)
        return mediaReadFailure(ReadCode::cannotConvert, scaled < 0 ? scaled : 0);
    return shareFrame(converted.release());
}

} // namespace corvane
