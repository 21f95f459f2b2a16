#pragma once

#include "platform/media/TrackId.h"
#include "platform/media/MediaReadError.h"
#include "platform/media/RationalTime.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/TimeRange.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// One track of a media file as its container describes it, before anything is decoded.
struct AssetTrack {
    TrackId trackId = invalidTrackId; // the container's own track id (QuickTime's tkhd id)
    int streamIndex = -1;      // FFmpeg's index of the track's stream
    MediaType mediaType = MediaType::video;
    std::int32_t timeScale = 0;    // units per second of the track's media times
    TimeRange timeRange;           // the presentation times the track covers, after its edit list, up to
                                   // the first sample missing from a file cut short
    RationalTime duration() const { return timeRange.duration; }
    // Video: the picture size as shown (the coded size, turned by the rotation) and the average
    // frame rate (frames over duration for a variable-rate movie); zero when unknown.
    int naturalWidth = 0;
    int naturalHeight = 0;
    // Video: the clockwise turn (0, 90, 180, 270 degrees) that shows the coded frames upright.
    int rotation = 0;
    double nominalFrameRate = 0;
    // Audio: zero for video.
    int sampleRate = 0;
    int channelCount = 0;
};

// A media file opened for its description: duration and tracks. Decoding goes through
// VideoFrameReader and AudioSampleReader, which each read the file on their own.
class MediaAsset {
public:
    static std::expected<std::shared_ptr<const MediaAsset>, MediaReadError> open(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    // The end of the latest track (the container's duration when no track knows its own).
    RationalTime duration() const { return duration_; }
    // For a file cut short after its index (a movie written with its index in front, then cut):
    // the length its index lists, of which only duration() can be read. None for a whole file.
    const std::optional<RationalTime>& indexedDuration() const { return indexedDuration_; }
    const std::vector<AssetTrack>& tracks() const { return tracks_; }
    // The tracks of one media type, in the container's order.
    std::vector<AssetTrack> tracks(MediaType mediaType) const;
    std::expected<AssetTrack, MediaReadError> track(TrackId trackId) const;
    // The first track of a media type.
    std::expected<AssetTrack, MediaReadError> firstTrack(MediaType mediaType) const;

private:
    MediaAsset() = default;

    std::filesystem::path file_;
    RationalTime duration_ = RationalTime::zero();
    std::optional<RationalTime> indexedDuration_;
    std::vector<AssetTrack> tracks_;
};

} // namespace corvane
