#include "platform/media/MediaLibraries.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <string>
#include <utility>

namespace corvane {
namespace {

MediaLibraryErrorSink errorSink = nullptr;

// FFmpeg may give one line in several calls; each thread builds its own.
thread_local std::string pendingLine;
thread_local int printPrefix = 1;

void logFFmpegMessage(void* context, int level, const char* format, va_list arguments)
{
    // The bits above the level choose a colour.
    if ((level & 0xff) > AV_LOG_ERROR) return;
    char text[1024];
    av_log_format_line2(context, level, format, arguments, text, sizeof text, &printPrefix);
    pendingLine += text;
    if (!pendingLine.ends_with('\n')) return;
    pendingLine.pop_back();
    errorSink(std::exchange(pendingLine, {}));
}

} // namespace

void routeMediaLibraryErrors(MediaLibraryErrorSink sink)
{
    static std::once_flag once;
    std::call_once(once, [sink] {
        if (!sink) return;
        errorSink = sink;
        // The level also spares FFmpeg formatting lines that would be dropped.
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(&logFFmpegMessage);
    });
}

void reportMediaLibraryError(std::string_view line)
{
    if (errorSink) errorSink(line);
}

} // namespace corvane
