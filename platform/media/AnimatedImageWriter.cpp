#include "platform/media/AnimatedImageWriter.h"

#include "platform/media/RasterFrames.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <string>
#include <utility>

namespace corvane {

namespace {

using WriterCode = MediaWriterError::Code;

constexpr std::int64_t centisecondsPerSecond = 100;

} // namespace

AnimatedImageWriter::AnimatedImageWriter(Settings settings) : settings_(std::move(settings)) {}
AnimatedImageWriter::~AnimatedImageWriter() = default;

std::int64_t AnimatedImageWriter::frameStart(std::int64_t index) const
{
    if (settings_.format == AnimatedImageFormat::apng) return index;
    // Rounded from the exact start, so each delay carries the rounding error of the ones before.
    return (index * centisecondsPerSecond * 2 + settings_.frameRate) / (settings_.frameRate * 2);
}

std::expected<void, MediaWriterError> AnimatedImageWriter::open(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return mediaWriterFailure(WriterCode::invalidSize);
    if (settings_.frameRate <= 0 || settings_.frameRate > 65535) return mediaWriterFailure(WriterCode::cannotOpenEncoder, AVERROR(EINVAL));
    const bool gif = settings_.format == AnimatedImageFormat::gif;

    EncodedOutput::Settings output;
    output.muxerName = gif ? "gif" : "apng";
    output.codec = gif ? AV_CODEC_ID_GIF : AV_CODEC_ID_APNG;
    output.file = settings_.file;
    if (gif) {
        output.muxerOptions = {{"loop", std::to_string(settings_.loopCount)}};
        // Frames keep their own palettes; the one-frame optimisations stay on.
        output.codecOptions = {{"global_palette", "0"}};
    } else {
        output.muxerOptions = {{"plays", std::to_string(settings_.loopCount)},
                               {"final_delay", "1/" + std::to_string(settings_.frameRate)}};
        output.codecOptions = {{"pred", "mixed"}};
    }
    const AVRational timeBase = gif ? AVRational{1, int(centisecondsPerSecond)} : AVRational{1, int(settings_.frameRate)};
    auto opened = output_.open(output, [&](AVCodecContext& codec) {
        codec.width = width;
        codec.height = height;
        codec.pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_RGBA;
        codec.time_base = timeBase;
        codec.framerate = AVRational{int(settings_.frameRate), 1};
    });
    if (!opened) return opened;

    canvas_ = makeFrame(AV_PIX_FMT_RGBA, width, height);
    filtered_.reset(av_frame_alloc());
    if (!canvas_ || !filtered_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    return gif ? openPaletteFilter() : std::expected<void, MediaWriterError>{};
}

// Each frame gets its own optimal palette; pixels below half opacity map to the transparent entry.
std::expected<void, MediaWriterError> AnimatedImageWriter::openPaletteFilter()
{
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    const std::string sourceArguments = "video_size=" + std::to_string(canvas_->width) + "x" +
                                        std::to_string(canvas_->height) + ":pix_fmt=" +
                                        std::to_string(int(AV_PIX_FMT_RGBA)) + ":time_base=1/100:pixel_aspect=1/1";
    int status = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", sourceArguments.c_str(),
                                              nullptr, graph_.get());
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    status = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          graph_.get());
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);

    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    status = avfilter_graph_parse_ptr(graph_.get(),
                                      "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=1[p];"
                                      "[b][p]paletteuse=new=1:dither=sierra2_4a:alpha_threshold=128",
                                      &inputs, &outputs, nullptr);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    status = avfilter_graph_config(graph_.get(), nullptr);
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    return {};
}

std::expected<void, MediaWriterError> AnimatedImageWriter::add(const Raster& frame)
{
    if (failed_) return mediaWriterFailure(WriterCode::notStarted);
    if (!output_.isOpen()) {
        if (auto opened = open(frame.width(), frame.height()); !opened) {
            failed_ = true;
            return opened;
        }
    }
    const std::int64_t index = framesOffered_++;
    const std::int64_t start = frameStart(index);
    // At frame rates above 100 a frame can round to no time at all: the next one covers it.
    if (frameStart(index + 1) == start) return {};

    int status = av_frame_make_writable(canvas_.get());
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    copyStraightRgba(frame, *canvas_);
    canvas_->pts = start;

    if (!graph_) {
        auto encoded = output_.encode(*canvas_);
        if (!encoded) failed_ = true;
        return encoded;
    }
    status = av_buffersrc_add_frame_flags(source_, canvas_.get(), AV_BUFFERSRC_FLAG_KEEP_REF);
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    return encodeFiltered(false);
}

std::expected<void, MediaWriterError> AnimatedImageWriter::encodeFiltered(bool flush)
{
    if (flush) {
        int status = av_buffersrc_add_frame_flags(source_, nullptr, 0);
        if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    }
    while (true) {
        int status = av_buffersink_get_frame(sink_, filtered_.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return {};
        if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
        auto encoded = output_.encode(*filtered_);
        av_frame_unref(filtered_.get());
        if (!encoded) {
            failed_ = true;
            return encoded;
        }
    }
}

std::expected<void, MediaWriterError> AnimatedImageWriter::finish()
{
    if (failed_ || !output_.isOpen()) return mediaWriterFailure(WriterCode::notStarted);
    if (graph_) {
        if (auto flushed = encodeFiltered(true); !flushed) return flushed;
        // The last frame lasts until the end of the sequence, not as long as the one before it.
        std::int64_t last = framesOffered_ - 1;
        while (last > 0 && frameStart(last) == frameStart(last + 1)) --last;
        const auto lastDelay = frameStart(framesOffered_) - frameStart(last);
        av_opt_set_int(output_.container().priv_data, "final_delay", lastDelay, 0);
    }
    return output_.finish();
}

} // namespace corvane
