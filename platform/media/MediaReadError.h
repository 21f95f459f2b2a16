#pragma once

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// A failure of reading or decoding a media file: what went wrong, and FFmpeg's own error number
// when FFmpeg reported one (0 otherwise). The failure reason is FFmpeg's text for that number.
struct MediaReadError {
    enum class Code {
        cannotOpen,        // the file is missing, unreadable or not a media file
        noSuchTrack,       // the asset has no track of that id or media type
        decoderMissing,    // FFmpeg was built without the track's decoder
        cannotOpenDecoder, // the decoder refused the track's parameters
        decodingFailed,    // a packet could not be read or decoded
        noMediaData,       // the track holds no frame or sample at all
        cannotConvert,     // the pixel or sample conversion failed
        invalidTime,       // the time or time range asked is not numeric
        abandoned,         // the caller stopped the read before its frame was decoded
        cutShort,          // the file became shorter while it was read (emptied or overwritten)
    };

    Code code = Code::decodingFailed;
    int ffmpegError = 0;

    bool operator==(const MediaReadError&) const = default;
};

inline std::unexpected<MediaReadError> mediaReadFailure(MediaReadError::Code code, int ffmpegError = 0)
{
    return std::unexpected(MediaReadError{code, ffmpegError});
}

std::string errorDescription(const MediaReadError& error);
std::optional<std::string> errorFailureReason(const MediaReadError& error);

} // namespace corvane
