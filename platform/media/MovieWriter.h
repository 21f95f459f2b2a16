#pragma once

#include "platform/graphics/Raster.h"
#include "platform/media/EncodedOutput.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaWriterError.h"
#include "platform/media/MovieContainer.h"
#include "platform/media/RationalTime.h"

#include <cstdint>
#include <expected>
#include <filesystem>

namespace corvane {

// Writes frames into an H.264 movie (yuv420p through libx264). Each frame is encoded before add
// returns, so no frame is ever dropped, and finish returns only once the file is whole and closed.
// Each frame lasts until the next; the last one lasts one frame step (time scale / frame rate, or
// without a frame rate the interval before it), so evenly spaced frames make a movie of
// frames × step.
// H.264 in 4:2:0 needs even sizes: an odd width or height is padded by one pixel that repeats the
// last column or row. Frames of another size than the video are scaled to it; transparent pixels
// show black.
class MovieWriter {
public:
    struct Settings {
        MovieContainer container = MovieContainer::quickTime;
        std::filesystem::path file;
        int width = 0;
        int height = 0;
        std::int32_t timeScale = 600; // media time scale of the video track
        std::int64_t frameRate = 0;   // a hint for the rate control; 0 when unknown
        bool fastStart = false;       // the movie header before the media data, for streaming
    };

    MovieWriter() = default;
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    std::expected<void, MediaWriterError> open(const Settings& settings);
    // Encodes the frame at its presentation time. A time that is not after the previous frame's
    // is moved one unit of the time scale after it, so that the frame is kept.
    std::expected<void, MediaWriterError> add(const Raster& frame, RationalTime time);
    std::expected<void, MediaWriterError> finish();

    int encodedWidth() const { return rgba_ ? rgba_->width : 0; }
    int encodedHeight() const { return rgba_ ? rgba_->height : 0; }

private:
    std::expected<void, MediaWriterError> fillRgba(const Raster& frame);

    Settings settings_;
    EncodedOutput output_;
    ffmpeg::FramePtr rgba_;
    ffmpeg::FramePtr yuv_;
    ffmpeg::ScaleContextPtr toYuv_;
    ffmpeg::ScaleContextPtr resize_;
    ffmpeg::FramePtr unscaled_;
    std::int64_t lastPts_ = -1;
    std::int64_t frameStep_ = 0; // in the time scale; 0 without a frame rate
};

} // namespace corvane
