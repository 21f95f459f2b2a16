#pragma once

#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "commons/geometry/Size.h"
#include "platform/graphics/Raster.h"
#include "platform/media/MediaWriterError.h"
#include "platform/media/RationalTime.h"

#include <QByteArray>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace corvane {

// A writer of a frame sequence into one animated file. A caller uses it once, in this order:
// begin, add for each frame, finish, then resultData or resultUrl. Releasing an exporter that was
// not finished (a failed or cancelled sequence) removes whatever it left on disk.
class ExportProtocol {
public:
    virtual ~ExportProtocol() = default;

    virtual std::expected<void, CorvaneErrors> begin() = 0;
    // Returns once the output is complete; a writer failure is reported here.
    virtual std::expected<void, CorvaneErrors> finish() = 0;
    virtual std::expected<void, CorvaneErrors> add(const Raster& image, RationalTime time) = 0;
    virtual std::optional<QByteArray> resultData() const = 0;
    virtual std::optional<std::filesystem::path> resultUrl() const = 0;
    // The system's reason why writing the output failed (a full disk, ...); none when it did not
    // fail or the reason is not the system's.
    virtual std::error_code writeFailure() const { return {}; }
};

// The creation shared by every exporter, so that a caller can be handed the kind to create:
// frame rate (frames per second), number of frames to come, maximum time, time scale of the frame
// times, and the video size in pixels.
using ExporterClass = std::unique_ptr<ExportProtocol> (*)(std::int64_t framerate, std::int64_t numberOfImages,
                                                          RationalTime maxTime, std::int32_t timeScale,
                                                          wren::Size videoSize);

template <class Exporter>
std::unique_ptr<ExportProtocol> makeExporter(std::int64_t framerate, std::int64_t numberOfImages, RationalTime maxTime,
                                             std::int32_t timeScale, wren::Size videoSize)
{
    return std::make_unique<Exporter>(framerate, numberOfImages, maxTime, timeScale, videoSize);
}

// A media writer failure as the core's error: a save error that names what failed.
CorvaneErrors exportWriterError(const MediaWriterError& error);
// The system error behind a media writer failure, when FFmpeg passed one on.
std::error_code systemErrorOf(const MediaWriterError& error);

} // namespace corvane
