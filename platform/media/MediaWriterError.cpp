/*
 * Puts a MediaWriterError into words: the code picks a fixed sentence, and FFmpeg's error number,
 * if there is one, gives the reason behind it.
 */
#include "platform/media/MediaWriterError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace corvane {

std::string errorDescription(const MediaWriterError& error)
{
    using Code = MediaWriterError::Code;
    // Each code returns from its own case, so the sentence after the switch is reached only by a
    // value outside the enum.
    switch (error.code) {
    case Code::invalidSize: return "The frame size is not valid.";
    case Code::cannotOpenOutput: return "The output file could not be created.";
    case Code::encoderMissing: return "The encoder is not available.";
    case Code::cannotOpenEncoder: return "The encoder could not be set up.";
    case Code::cannotConvertFrame: return "A frame could not be converted.";
    case Code::encodingFailed: return "A frame could not be encoded.";
    case Code::writingFailed: return "The output could not be written.";
    case Code::notStarted: return "The writer is not open.";
    }
    return "The media writer failed.";
}

std::optional<std::string> errorFailureReason(const MediaWriterError& error)
{
    // Zero means that FFmpeg reported nothing; av_strerror() would describe it as a success.
    if (error.ffmpegError == 0) return std::nullopt;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error.ffmpegError, text, sizeof text);
    return std::string(text);
}

} // namespace corvane
