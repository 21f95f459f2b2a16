#pragma once

#include "platform/graphics/Raster.h"
#include "platform/media/EncodedOutput.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaWriterError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

namespace corvane {

enum class AnimatedImageFormat { gif, apng };

// Writes frames of equal duration (one frame period) into an animated GIF or PNG, in a file or in
// memory. The canvas takes the size of the first frame; later frames of another size are placed at
// its top-left corner. GIF frames get a palette of their own (at most 255 colours and one
// transparent entry) and no global colour map; GIF delays are whole hundredths of a second, so
// the rounding error of each delay is carried into the next and the total duration stays right.
class AnimatedImageWriter {
public:
    struct Settings {
        AnimatedImageFormat format = AnimatedImageFormat::gif;
        std::int64_t frameRate = 30;               // frames per second; every frame lasts 1 / frameRate
        int loopCount = 0;                         // 0 repeats forever
        std::optional<std::filesystem::path> file; // none: keep the file in memory
    };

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
    std::expected<void, MediaWriterError> openPaletteFilter();
    std::expected<void, MediaWriterError> encodeFiltered(bool flush);
    // Start of frame `index` in the output's time base (hundredths of a second for GIF).
    std::int64_t frameStart(std::int64_t index) const;

    Settings settings_;
    EncodedOutput output_;
    ffmpeg::FramePtr canvas_;
    ffmpeg::FramePtr filtered_;
    ffmpeg::FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    std::int64_t framesOffered_ = 0;
    bool failed_ = false;
};

} // namespace corvane
