#pragma once

#include "platform/media/MediaAsset.h"
#include "platform/media/MediaInput.h"
#include "platform/media/SampleBuffer.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

namespace corvane {

// The pixel format and size a frame is converted to; AV_PIX_FMT_NONE keeps the decoded format
// and a size of zero the decoded size. Decoded movie frames are opaque, so RGBA and BGRA are
// premultiplied as they are.
struct VideoOutputSettings {
    AVPixelFormat pixelFormat = AV_PIX_FMT_RGBA;
    int width = 0;
    int height = 0;

    bool operator==(const VideoOutputSettings&) const = default;
};

// Decodes the frames of one video track, each exactly as it is shown at a time.
//
// The frame at time t is the last frame whose presentation time is at or before t; before the
// first frame it is the first frame, after the last it is the last. Requests at increasing times
// decode forward from where the last one stopped; a time before the last frame, or beyond a key
// frame ahead, seeks to the key frame before it and decodes forward from there, so every answer is
// the exact frame whatever the order of the requests. A request that fails to read or decode
// (a damaged stretch of the file) leaves the reader to start afresh at the next one: the file is
// opened again and read from the key frame before that request's time.
class VideoFrameReader {
public:
    static std::expected<std::unique_ptr<VideoFrameReader>, MediaReadError> make(const MediaAsset& asset,
                                                                                const AssetTrack& track);

    const AssetTrack& track() const { return track_; }

    // The decoded frame shown at the time, with its presentation time and duration on the track's
    // time scale. A stop asked through the token ends the decode between two frames as abandoned;
    // the reader stays where it got to, and the next request goes on from there or seeks.
    std::expected<SampleBuffer, MediaReadError> frame(RationalTime time, std::stop_token stop = {});
    // The same frame turned upright (the track's rotation) and converted to a pixel format and
    // size, which is the size as shown; the decoded frame itself when it needs neither.
    std::expected<SampleBuffer, MediaReadError> frame(RationalTime time, const VideoOutputSettings& output,
                                                      std::stop_token stop = {});

    // How often the reader moved its read position; sequential reading never does.
    std::size_t seekCount() const { return seekCount_; }

private:
    VideoFrameReader(std::unique_ptr<TrackDecoder> decoder, std::filesystem::path file, AssetTrack track);

    std::expected<void, MediaReadError> decodeUpTo(std::int64_t timestamp, const std::stop_token& stop);
    std::expected<void, MediaReadError> seekTo(std::int64_t timestamp);
    std::expected<void, MediaReadError> reopen();
    std::expected<void, MediaReadError> decodeNext(); // the next frame into next_, or ended_
    bool needsSeek(std::int64_t timestamp) const;
    std::optional<std::int64_t> shownKeyFrameBefore(std::int64_t timestamp) const;
    SampleBuffer sampleOf(const SharedFrame& frame) const;
    std::expected<SharedFrame, MediaReadError> convert(const AVFrame& frame, const VideoOutputSettings& output);
    std::expected<SharedFrame, MediaReadError> turnUpright(SharedFrame frame);

    std::unique_ptr<TrackDecoder> decoder_;
    std::filesystem::path file_;
    AssetTrack track_;
    AVRational timeBase_{1, 600};
    std::int64_t firstPts_ = 0;
    SharedFrame current_; // the last frame handed out or passed over
    SharedFrame next_;    // the frame after it, decoded ahead
    bool ended_ = false;  // no frame after current_
    // The furthest time an abandoned decode aimed at: the decoder may have passed over frames
    // before it, so a request for an earlier time seeks.
    std::optional<std::int64_t> abandonedAim_;
    bool damaged_ = false; // the last request failed: the decoder's state is not to be trusted
    std::size_t seekCount_ = 0;
    ffmpeg::ScaleContextPtr scale_;
};

} // namespace corvane
