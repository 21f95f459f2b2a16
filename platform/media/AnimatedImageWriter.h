#pragma once

#include "platform/graphics/Raster.h"
#include "platform/media/EncodedOutput.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/GifQuantizer.h"
#include "platform/media/MediaWriterError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

enum class AnimatedImageFormat { gif, apng };

// Writes frames of equal duration (one frame period) into an animated GIF or PNG, in a file or in
// memory. The canvas takes the size of the first frame; later frames of another size are placed at
// its top-left corner.
//
// GIF palettes hold at most 255 colours and one transparent entry (see GifPalette). With palettes
// of their own the file has no global colour map; with the first frame's palette shared, that
// palette is the global colour map, and the frames that use it store only the rectangle that
// changed since the one before, its unchanged pixels transparent.
//
// GIF delays are whole hundredths of a second, and players stretch a delay under two hundredths
// to ten. Frame starts are rounded from their exact times, so that the delays add up to the
// sequence's length; above 50 frames per second they are rounded to even hundredths, and a frame
// that would start where the next one starts is left out. No delay is then under two hundredths.
class AnimatedImageWriter {
public:
    using GifPalette = corvane::GifPalette;

    struct Settings {
        AnimatedImageFormat format = AnimatedImageFormat::gif;
        std::int64_t frameRate = 30;               // frames per second; every frame lasts 1 / frameRate
        int loopCount = 0;                         // 0 repeats forever
        std::optional<std::filesystem::path> file; // none: keep the file in memory
        GifPalette palette = GifPalette::eachFrame;
    };

    // The start of frame `index` of a GIF at that rate, in hundredths of a second.
    static std::int64_t gifFrameStart(std::int64_t index, std::int64_t frameRate);

    explicit AnimatedImageWriter(Settings settings);
    ~AnimatedImageWriter();
    AnimatedImageWriter(const AnimatedImageWriter&) = delete;
    AnimatedImageWriter& operator=(const AnimatedImageWriter&) = delete;

    std::expected<void, MediaWriterError> add(const Raster& frame);
    // Writes the last frames and the trailer; the file is whole afterwards. A writer that was
    // given no frame fails with notStarted.
    std::expected<void, MediaWriterError> finish();

    // The finished file of a memory writer.
    const std::vector<std::uint8_t>& data() const { return output_.data(); }

private:
    std::expected<void, MediaWriterError> open(int width, int height);
    std::expected<void, MediaWriterError> encode(AVFrame& frame);
    // Start of frame `index` in the output's time base (hundredths of a second for GIF).
    std::int64_t frameStart(std::int64_t index) const;

    Settings settings_;
    EncodedOutput output_;
    ffmpeg::FramePtr canvas_;
    std::unique_ptr<GifQuantizer> quantizer_; // GIF only
    std::int64_t framesOffered_ = 0;
    bool failed_ = false;
};

} // namespace corvane
