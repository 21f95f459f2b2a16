#pragma once

#include "CorvaneCore/composition/ExportProtocol.h"
#include "CorvaneCore/composition/TemporaryOutputFile.h"
#include "platform/media/MovieWriter.h"

#include <memory>

namespace corvane {

// An H.264 QuickTime movie of the frames, written into a new temporary file whose path is the
// result. Each frame is placed at its own time on a video track of the given time scale, starting
// at zero. Frames are encoded as they are added, so none is dropped, and finish returns once the
// file is complete. The file is the caller's once finish succeeds; a movie that failed or was never
// finished is removed with its folder when the exporter goes away.
class MovExporter : public ExportProtocol {
public:
    MovExporter(std::int64_t framerate, std::int64_t numberOfImages, RationalTime maxTime, std::int32_t timeScale,
                wren::Size videoSize);

    virtual MovieContainer fileType() const { return MovieContainer::quickTime; }

    std::expected<void, CorvaneErrors> begin() override;
    std::expected<void, CorvaneErrors> finish() override;
    // Without a successful begin the frame is skipped.
    std::expected<void, CorvaneErrors> add(const Raster& image, RationalTime time) override;
    std::optional<QByteArray> resultData() const override { return std::nullopt; }
    std::optional<std::filesystem::path> resultUrl() const override;

    std::int64_t numberOfImages() const { return numberOfImages_; }
    RationalTime maxTime() const { return maxTime_; }

private:
    std::int64_t framerate_ = 0;
    std::int64_t numberOfImages_ = 0;
    wren::Size videoSize_;
    RationalTime maxTime_;
    std::int32_t timeScale_ = 0;
    std::optional<TemporaryOutputFile> tempUrl_;
    std::unique_ptr<MovieWriter> writer_;
    std::optional<MediaWriterError> writeError_;
};

} // namespace corvane
