#pragma once

#include "platform/media/EncodedOutput.h"
#include "platform/media/MediaWriterError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

// The H.264 stream of the movie writers: yuv420p frames (as swscale converts them, BT.601 in
// video range, and tagged so) from libx264 into a QuickTime or MPEG-4 container, whose video
// track counts in the given time scale.
struct H264OutputSettings {
    std::string muxerName = "mov"; // "mov" or "mp4"
    std::filesystem::path file;
    int width = 0; // even, as 4:2:0 needs
    int height = 0;
    std::int32_t timeScale = 600;
    std::int64_t frameRate = 0; // a hint for the rate control; 0 when unknown
    bool fastStart = false;     // the movie header before the media data, for streaming
    bool fragmented = false;    // a recording's fragments, which a crash leaves playable
    std::string preset = "medium";
    std::string crf = "18";
    // A target for the rate control in bits per second, in place of the constant quality of crf;
    // 0: constant quality. A target, not a cap: a frame that needs more bits gets them.
    std::int64_t bitRate = 0;
};

// Opens the output: container, encoder and file, with the header written. The video is stream 0;
// `moreStreams` are muxed beside it (a movie's audio).
std::expected<void, MediaWriterError> openH264Output(EncodedOutput& output, const H264OutputSettings& settings,
                                                     const std::vector<EncodedOutput::StreamSettings>& moreStreams = {});

// The next even number from value up.
inline int evenUp(int value) { return value + (value & 1); }

} // namespace corvane
