#include "CorvaneCore/composition/ExportProtocol.h"

namespace corvane {

CorvaneErrors exportWriterError(const MediaWriterError& error)
{
    std::string text = errorDescription(error);
    if (auto reason = errorFailureReason(error)) text += " " + *reason;
    return CorvaneErrors::saveError(std::move(text));
}

std::error_code systemErrorOf(const MediaWriterError& error)
{
    // FFmpeg's own errors are tags far below the negated system error numbers.
    constexpr int largestSystemError = 4095;
    if (error.ffmpegError >= 0 || -error.ffmpegError > largestSystemError) return {};
    return {-error.ffmpegError, std::system_category()};
}

} // namespace corvane
