/*
 * Encodes a sequence of rasters as an animated GIF or PNG, opening the output when the first frame
 * arrives and fixing the canvas to its size. Each frame is copied to one reused canvas and stamped
 * with its start time; PNG frames go straight to the encoder, GIF frames through the quantizer,
 * which hands its results back to the same encode step. Finishing flushes the quantizer, sets the
 * last GIF delay and closes the output. A failure to open or encode is remembered and makes later
 * calls fail.
 */
#include "platform/media/AnimatedImageWriter.h"

#include "platform/media/RasterFrames.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <string>
#include <utility>

namespace corvane {

namespace {

using WriterCode = MediaWriterError::Code;

constexpr std::int64_t centisecondsPerSecond = 100;
// Browsers and players stretch shorter GIF delays to a tenth of a second.
constexpr std::int64_t shortestGifDelay = 2;


} // namespace

AnimatedImageWriter::AnimatedImageWriter(Settings settings) : settings_(std::move(settings)) {}
AnimatedImageWriter::~AnimatedImageWriter() = default;

// Adding half the divisor before dividing rounds to the nearest step. At 30 frames per second the
// step is 1 and the starts are 0, 3, 7, 10. At 60 the step is 2 and they are 0, 2, 4, 6, 6, 8:
// frame 3 takes no time.
std::int64_t AnimatedImageWriter::gifFrameStart(std::int64_t index, std::int64_t frameRate)
{
    // Rounded from the exact start, so each delay carries the rounding error of the ones before.
    const std::int64_t step = frameRate * shortestGifDelay > centisecondsPerSecond ? shortestGifDelay : 1;
    const std::int64_t steps = centisecondsPerSecond / step; // per second
    return step * ((index * steps * 2 + frameRate) / (frameRate * 2));
}

// The APNG time base is one frame period, so the index is the start.
std::int64_t AnimatedImageWriter::frameStart(std::int64_t index) const
{
    if (settings_.format == AnimatedImageFormat::apng) return index;
    return gifFrameStart(index, settings_.frameRate);
}

std::expected<void, MediaWriterError> AnimatedImageWriter::open(int width, int height)
{
    // GIF stores its sides in 16 bits; the same limit is applied to both formats.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return mediaWriterFailure(WriterCode::invalidSize);
    // The rate is a divisor in the frame starts and in the APNG time base, so zero must stop here.
    if (settings_.frameRate <= 0 || settings_.frameRate > 65535) return mediaWriterFailure(WriterCode::cannotOpenEncoder, AVERROR(EINVAL));
    const bool gif = settings_.format == AnimatedImageFormat::gif;

    EncodedOutput::Settings output;
    output.muxerName = gif ? "gif" : "apng";
    output.codec = gif ? AV_CODEC_ID_GIF : AV_CODEC_ID_APNG;
    output.file = settings_.file;
    if (gif) {
        output.muxerOptions = {{"loop", std::to_string(settings_.loopCount)}};
        // The encoder stores a frame's changed rectangle only when the frame's palette is the
        // global one.
        const bool shared = settings_.palette == GifPalette::firstFrame;
        output.codecOptions = {{"global_palette", shared ? "1" : "0"}};
    } else {
        // No frame follows the last one to show how long it lasts, so its duration is given
        // outright.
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
    if (!canvas_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
    if (gif) quantizer_ = std::make_unique<GifQuantizer>(width, height, settings_.palette);
    return {};
}

// Both formats pass through here, the quantizer's callbacks included, so one failed frame stops
// the writer for good.
std::expected<void, MediaWriterError> AnimatedImageWriter::encode(AVFrame& frame)
{
    auto encoded = output_.encode(frame);
    if (!encoded) failed_ = true;
    return encoded;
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
    // Counts frames that are left out as well, so the later ones keep their true times.
    const std::int64_t index = framesOffered_++;
    const std::int64_t start = frameStart(index);
    // Above 50 frames per second a frame can round to no time at all: the next one covers it.
    if (frameStart(index + 1) == start) return {};

    // The encoder may still hold a reference to the canvas from the frame before; this gives the
    // canvas its own buffer, so drawing doesn't alter that frame.
    int status = av_frame_make_writable(canvas_.get());
    if (status < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    copyStraightRgba(frame, *canvas_);
    canvas_->pts = start;

    if (!quantizer_) return encode(*canvas_);
    return quantizer_->add(*canvas_, [this](AVFrame& quantized) { return encode(quantized); });
}

std::expected<void, MediaWriterError> AnimatedImageWriter::finish()
{
    if (failed_ || !output_.isOpen()) return mediaWriterFailure(WriterCode::notStarted);
    if (quantizer_) {
        if (auto flushed = quantizer_->flush([this](AVFrame& quantized) { return encode(quantized); }); !flushed)
            return flushed;
        // The last frame lasts until the end of the sequence, not as long as the one before it.
        std::int64_t last = framesOffered_ - 1;
        while (last > 0 && frameStart(last) == frameStart(last + 1)) --last;
        // Four frames at 60 per second: frame 3 starts at 6, as frame 4 would, so it was left out
        // and last steps back to 2. The delay is 6 - 4 = 2.
        const auto lastDelay = frameStart(framesOffered_) - frameStart(last);
        // Set before the output is finished, as the muxer uses it when it writes the last frame.
        av_opt_set_int(output_.container().priv_data, "final_delay", lastDelay, 0);
    }
    return output_.finish();
}

} // namespace corvane
