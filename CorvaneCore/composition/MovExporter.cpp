/*
 * Encodes frames with a MovieWriter into a temporary file. begin stores the file and the writer
 * only after the writer has opened, so a failed begin leaves neither behind and later calls do
 * nothing. add holds on to the first failure instead of returning it and skips the frames after
 * it. finish returns that failure, or its own, and otherwise keeps the file, which is what makes
 * resultUrl give a path.
 */
#include "CorvaneCore/composition/MovExporter.h"

#include "commons/logging/AppLogger.h"

#include <algorithm>
#include <cmath>

namespace corvane {

MovExporter::MovExporter(std::int64_t framerate, std::int64_t numberOfImages, RationalTime maxTime,
                         std::int32_t timeScale, wren::Size videoSize)
    : framerate_(framerate), numberOfImages_(numberOfImages), videoSize_(videoSize), maxTime_(maxTime),
      timeScale_(timeScale)
{
}

std::expected<void, CorvaneErrors> MovExporter::begin()
{
    auto file = TemporaryOutputFile::make();
    if (!file) return std::unexpected(CorvaneErrors(CorvaneErrorCode::cannotCreateOutput));

    MovieWriter::Settings settings;
    settings.container = fileType();
    settings.file = file->path();
    // Clamped before rounding, because lround has no defined result beyond the range of long: a
    // width of 1079.6 becomes 1080, a negative one 0.
    settings.width = static_cast<int>(std::lround(std::clamp(videoSize_.width, 0.0, 1e6)));
    settings.height = static_cast<int>(std::lround(std::clamp(videoSize_.height, 0.0, 1e6)));
    settings.timeScale = timeScale_;
    settings.frameRate = framerate_;
    settings.fastStart = fileType() == MovieContainer::mpeg4;

    auto writer = std::make_unique<MovieWriter>();
    if (auto opened = writer->open(settings); !opened) {
        wren::AppLogger::error(opened.error(), __func__, __LINE__);
        return std::unexpected(exportWriterError(opened.error())); // the temporary file goes with `file`
    }
    tempUrl_ = std::move(file);
    writer_ = std::move(writer);
    return {};
}

std::expected<void, CorvaneErrors> MovExporter::add(const Raster& image, RationalTime time)
{
    if (!writer_ || writeError_) return {};
    if (auto added = writer_->add(image, time); !added) {
        wren::AppLogger::error(added.error(), __func__, __LINE__);
        writeError_ = added.error();
    }
    return {};
}

std::expected<void, CorvaneErrors> MovExporter::finish()
{
    if (!writer_) return {};
    if (!writeError_) {
        if (auto finished = writer_->finish(); !finished) writeError_ = finished.error();
    }
    // On both paths the writer goes first, before its file is removed or kept.
    writer_.reset();
    if (writeError_) {
        wren::AppLogger::error(*writeError_, __func__, __LINE__);
        tempUrl_.reset();
        return std::unexpected(exportWriterError(*writeError_));
    }
    // tempUrl_ holds a file here, as begin sets it together with writer_.
    tempUrl_->keep();
    wren::AppLogger::debug("Finished video");
    return {};
}

std::optional<std::filesystem::path> MovExporter::resultUrl() const
{
    if (!tempUrl_ || !tempUrl_->isKept()) return std::nullopt;
    return tempUrl_->path();
}

} // namespace corvane
