#include "Corvane/documents/DocumentRendering.h"

#include "Corvane/services/AppConfig.h"
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/logging/AppLogger.h"

namespace corvane {

namespace {

constexpr std::string_view functionName = "videoPngDataThumbnail(for:at:)";
constexpr int logLine = 415;

// The compositor's video composition drawn at the thumbnail's size; none when it has none (the
// frame is then the main video's picture as it is).
std::shared_ptr<const MovieVideoComposition> fittedVideoComposition(const MovieCompositorInterface& compositor)
{
    const auto renderSize = compositor.renderSize();
    if (!renderSize) return nullptr;
    // Handed over with its fraction (200 x 112.5): the compositor's output frame rounds each side
    // to the nearest whole pixel, halves away from zero, so 200 x 112.5 is drawn at 200 x 113 and
    // the layout is scaled into it without a cropped or an empty row.
    const QSizeF size = thumbnailRenderSize({renderSize->width, renderSize->height});
    return compositor.videoCompositionAt({size.width(), size.height()});
}

} // namespace

QSizeF thumbnailRenderSize(QSizeF renderSize)
{
    const QSizeF bounds = AppConfig::thumbnailSize;
    const double width = renderSize.width(), height = renderSize.height();
    if (!(width > 0 && height > 0)) return {0, 0};
    // The bounding side is taken as it is and the other one scaled from it, so that the bound is
    // met exactly (960 x 540 gives 200 x 112.5, not 199.99...).
    if (width * bounds.height() >= height * bounds.width()) return {bounds.width(), height * bounds.width() / width};
    return {width * bounds.height() / height, bounds.height()};
}

std::optional<QByteArray> videoPngDataThumbnail(const SnapshotSettings& settings, const MovieContent& movie,
                                                RationalTime time)
{
    // The first thumbnail of a movie opens the movie module.
    const auto module = movieModule();
    if (!module) {
        wren::AppLogger::error(module.error(), functionName, logLine);
        return std::nullopt;
    }
    const auto compositor = (*module)->makeMovieCompositor(true);
    // Both attribute sets come from the one settings value, before anything is built.
    compositor->setSnapshotAttributes(settings.effectiveSnapshotAttributes());
    compositor->setMovieAttributes(settings.movieAttributes.value_or(MovieAttributes()));
    if (auto updated = compositor->update(movie); !updated) {
        wren::AppLogger::error(updated.error(), functionName, logLine);
        return std::nullopt;
    }
    if (auto updated = compositor->updateVideoComposition(); !updated) {
        wren::AppLogger::error(updated.error(), functionName, logLine);
        return std::nullopt;
    }
    // Frames come at exactly the time asked: the generator has no tolerance to give.
    const auto generator = compositor->composition()->makeFrameGenerator(fittedVideoComposition(*compositor));
    auto frame = generator->image(time);
    if (!frame) return std::nullopt;
    return pngData(std::move(*frame));
}

} // namespace corvane
