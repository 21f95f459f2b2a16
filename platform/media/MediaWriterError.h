#pragma once

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// A failure of the media writers: what went wrong, and FFmpeg's own error number when FFmpeg
// reported one (0 otherwise). The failure reason is FFmpeg's text for that number.
struct MediaWriterError {
    enum class Code {
        invalidSize,        // the frame or video size has no area, or is too large
        cannotOpenOutput,   // the container or its file could not be created
        encoderMissing,     // FFmpeg was built without the encoder
        cannotOpenEncoder,  // the encoder refused its settings
        cannotConvertFrame, // the pixel conversion or palette filter failed
        encodingFailed,     // the encoder refused a frame
        writingFailed,      // the container refused a packet or its trailer
        notStarted,         // frames or finish on a writer that is not open
    };

    Code code = Code::writingFailed;
    int ffmpegError = 0;

    bool operator==(const MediaWriterError&) const = default;
};

// The failure of an operation, with FFmpeg's error number when FFmpeg gave one.
inline std::unexpected<MediaWriterError> mediaWriterFailure(MediaWriterError::Code code, int ffmpegError = 0)
{
    return std::unexpected(MediaWriterError{code, ffmpegError});
}

std::string errorDescription(const MediaWriterError& error);
std::optional<std::string> errorFailureReason(const MediaWriterError& error);

} // namespace corvane
