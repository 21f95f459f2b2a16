/*
 * Runs a frame sequence through one AnimatedImageWriter. begin lets the subclass fill in its
 * properties and create a destination in memory or in a temporary file, add passes the frames on,
 * and finish turns the output into the result. The first writer failure stays in writeError_:
 * later frames are skipped, and finish drops the output and returns it. Without a destination, add
 * and finish succeed and do nothing.
 */
#include "CorvaneCore/composition/MediaIOExporter.h"

#include "commons/logging/AppLogger.h"

namespace corvane {

MediaIOExporter::MediaIOExporter(std::int64_t framerate, std::int64_t numberOfImages, RationalTime maxTime,
                                 std::int32_t, wren::Size)
    : framerate_(framerate), numberOfImages_(numberOfImages), maxTime_(maxTime)
{
}

std::expected<void, CorvaneErrors> MediaIOExporter::begin()
{
    // The properties come before the destination, which reads them through destinationSettings.
    setFileProperties();
    setFrameProperties();
    createDestination();
    return {};
}

std::optional<AnimatedImageWriter::Settings> MediaIOExporter::destinationSettings() const
{
    AnimatedImageWriter::Settings settings;
    const std::string type = typeIdentifier();
    if (type == "com.compuserve.gif") settings.format = AnimatedImageFormat::gif;
    else if (type == "public.png") settings.format = AnimatedImageFormat::apng;
    else return std::nullopt;
    // Frame timing rests on this rate alone, since add drops the time it is given.
    settings.frameRate = framerate_;
    settings.loopCount = fileProperties_.loopCount.value_or(0);
    if (fileProperties_.hasGlobalColorMap.value_or(false))
        settings.palette = AnimatedImageWriter::GifPalette::firstFrame;
    return settings;
}

std::optional<std::filesystem::path> MediaIOExporter::keptFileUrl() const
{
    if (!url_ || !url_->isKept()) return std::nullopt;
    return url_->path();
}

void MediaIOExporter::createDataDestination()
{
    auto settings = destinationSettings();
    if (!settings) return;
    imageDestination_ = std::make_unique<AnimatedImageWriter>(*settings);
}

void MediaIOExporter::createFileDestination()
{
    auto settings = destinationSettings();
    if (!settings) return;
    auto file = TemporaryOutputFile::make();
    if (!file) return;
    settings->file = file->path();
    url_ = std::move(file);
    imageDestination_ = std::make_unique<AnimatedImageWriter>(*settings);
}

std::expected<void, CorvaneErrors> MediaIOExporter::add(const Raster& image, RationalTime)
{
    if (!imageDestination_ || writeError_) return {};
    if (auto added = imageDestination_->add(image); !added) {
        wren::AppLogger::error(added.error(), __func__, __LINE__);
        writeError_ = added.error();
    }
    return {};
}

std::expected<void, CorvaneErrors> MediaIOExporter::finish()
{
    if (!imageDestination_) return {};
    if (!writeError_) {
        if (auto finished = imageDestination_->finish(); !finished) writeError_ = finished.error();
    }
    if (writeError_) {
        wren::AppLogger::error(*writeError_, __func__, __LINE__);
        // The writer goes before the file it was writing is removed.
        imageDestination_.reset();
        url_.reset(); // removes the unfinished file with its folder
        return std::unexpected(exportWriterError(*writeError_));
    }
    if (url_) {
        // From here on keptFileUrl gives the path.
        url_->keep();
    } else {
        const auto& bytes = imageDestination_->data();
        // QByteArray copies the bytes here, which it must, as the writer that owns them is
        // released below.
        imageData_ = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    imageDestination_.reset();
    return {};
}

} // namespace corvane
