#pragma once

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaWriterError.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

namespace corvane {

// How the frames of a GIF get their palettes.
// - eachFrame: every frame gets a palette of its own and is stored whole.
// - firstFrame: the first frame's palette serves the frames after it, and only the rectangle that
//   changed since the frame before is quantised again, so that the encoder stores just that
//   rectangle. A frame whose colours that palette cannot show (another window, another scene)
//   ends the sharing: from that frame on, each frame gets its own palette.
enum class GifPalette { eachFrame, firstFrame };

// Turns straight RGBA frames (pixels under half opacity become the transparent entry) into the
// palette frames of FFmpeg's GIF encoder, through FFmpeg's palettegen and paletteuse filters.
class GifQuantizer {
public:
    // Takes each quantised frame, in order.
    using Sink = std::function<std::expected<void, MediaWriterError>(AVFrame& quantized)>;

    GifQuantizer(int width, int height, GifPalette palette);
    ~GifQuantizer();
    GifQuantizer(const GifQuantizer&) = delete;
    GifQuantizer& operator=(const GifQuantizer&) = delete;

    // The frame's pts is in hundredths of a second. Frames may reach the sink later.
    std::expected<void, MediaWriterError> add(const AVFrame& frame, const Sink& sink);
    // Hands every frame still held to the sink.
    std::expected<void, MediaWriterError> flush(const Sink& sink);

    // Whether the frames so far all share the first frame's palette.
    bool sharesPalette() const { return palette_ == GifPalette::firstFrame; }

private:
    std::expected<void, MediaWriterError> openShared(const AVFrame& first);
    std::expected<void, MediaWriterError> openEachFrame();
    std::expected<void, MediaWriterError> drain(const Sink& sink);
    // Whether the shared palette holds a close colour for nearly every opaque pixel of the frame.
    bool fitsPalette(const AVFrame& frame);
    bool fitsColour(const std::uint8_t* rgba);

    int width_;
    int height_;
    GifPalette palette_;
    ffmpeg::FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    ffmpeg::FramePtr filtered_;
    std::vector<std::uint32_t> colours_; // the shared palette's opaque entries, 0xRRGGBB
    std::vector<std::int8_t> fits_;      // per colour of 5 bits a channel: 0 unknown, 1 fits, -1 does not
};

} // namespace corvane
