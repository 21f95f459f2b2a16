/*
 * Puts a MediaReadError into words: a fixed sentence chosen by its code, and FFmpeg's own text
 * when an error number came with it.
 */
#include "platform/media/MediaReadError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace corvane {

std::string errorDescription(const MediaReadError& error)
{
    using Code = MediaReadError::Code;
    // Without a default case, a compiler that checks enum switches can point out a code that has
    // no sentence yet; the return below serves values outside the enum.
    switch (error.code) {
    case Code::cannotOpen: return "The media file could not be opened.";
    case Code::noSuchTrack: return "The media file has no such track.";
    case Code::decoderMissing: return "The decoder is not available.";
    case Code::cannotOpenDecoder: return "The decoder could not be set up.";
    case Code::decodingFailed: return "The media could not be decoded.";
    case Code::noMediaData: return "The track holds no media data.";
    case Code::cannotConvert: return "The decoded media could not be converted.";
    case Code::invalidTime: return "The time is not valid.";
    case Code::abandoned: return "The reading was abandoned.";
    case Code::cutShort: return "The media file became shorter while it was read.";
    }
    return "The media could not be read.";
}

std::optional<std::string> errorFailureReason(const MediaReadError& error)
{
    if (error.ffmpegError == 0) return std::nullopt;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // The result can be ignored, since av_strerror() writes a generic text for numbers it doesn't
    // know.
    av_strerror(error.ffmpegError, text, sizeof text);
    return std::string(text);
}

} // namespace corvane
