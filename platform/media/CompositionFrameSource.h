#pragma once

#include "platform/media/MediaAsset.h"
#include "platform/media/MediaComposition.h"
#include "platform/media/VideoFrameReader.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace corvane {

// The source frames of a composition's video tracks at composition times. Each time is mapped
// through the track's segments to a source file, track and time; every (file, track) gets one
// reader, opened on first use and kept, so that frames asked at increasing times decode forward
// without seeking. A file is opened once and shared by the readers of its tracks.
//
// Not thread-safe: one owner asks for frames at a time.
class CompositionFrameSource {
public:
    // Frames come converted to `output` (premultiplied RGBA at the decoded size by default).
    explicit CompositionFrameSource(std::shared_ptr<const MediaComposition> composition,
                                    VideoOutputSettings output = {});

    const MediaComposition& composition() const { return *composition_; }
    // The format of the frames from now on; the readers and what they decoded stay.
    void setOutput(VideoOutputSettings output) { output_ = output; }

    // The frame shown on a video track at a composition time, with its presentation time and
    // duration on the source track; none in an empty segment, outside the track or for a track the
    // composition does not have. An audio track is refused as noSuchTrack. A stop asked through
    // the token abandons the decode (see VideoFrameReader::frame).
    std::expected<std::optional<SampleBuffer>, MediaReadError> frame(TrackId trackId, RationalTime compositionTime,
                                                                     std::stop_token stop = {});
    // The frames of several tracks at one time, each as frame() gives it (the tracks with none
    // left out), or the first error in the order of the tracks. Tracks read from different
    // sources decode side by side.
    std::expected<std::map<TrackId, SampleBuffer>, MediaReadError> frames(const std::vector<TrackId>& trackIds,
                                                                         RationalTime compositionTime,
                                                                         std::stop_token stop = {});

private:
    // Where a track's frame at a composition time comes from: none in an empty segment.
    struct Lookup {
        VideoFrameReader* reader = nullptr;
        RationalTime time;
    };
    std::expected<Lookup, MediaReadError> lookup(TrackId trackId, RationalTime compositionTime);

    using ReaderKey = std::pair<std::filesystem::path, TrackId>;

    std::expected<VideoFrameReader*, MediaReadError> reader(const CompositionSource& source);
    std::expected<std::shared_ptr<const MediaAsset>, MediaReadError> asset(const std::filesystem::path& file);

    std::shared_ptr<const MediaComposition> composition_;
    VideoOutputSettings output_;
    std::map<std::filesystem::path, std::shared_ptr<const MediaAsset>> assets_;
    std::map<ReaderKey, std::unique_ptr<VideoFrameReader>> readers_;
};

} // namespace corvane
