#include "Corvane/documents/DocumentRendering.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/documents/LargeStillGate.h"
#include "Corvane/services/AppConfig.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/AreaAverage.h"
#include "platform/graphics/PngEncoder.h"

#include <cmath>

namespace corvane {

namespace {

SnapshotContent snapshotContent(const StillContent& content)
{
    return std::visit([](const auto& value) { return SnapshotContent(value); }, content);
}

// A still in the png format; the animation and movie attributes do not change a still.
std::optional<QImage> renderStill(const SnapshotAttributes& attributes, const AnimationAttributes& animation,
                                  const StillContent& content)
{
    SnapshotBuilder builder(attributes, animation, MovieAttributes(), SnapshotFormat::png);
    auto output = builder.snapshot(snapshotContent(content));
    if (!output) return std::nullopt;
    auto* image = std::get_if<QImage>(&*output);
    if (!image || image->isNull()) return std::nullopt;
    return std::move(*image);
}

// The size of the still fitted into the thumbnail bound. A fractional side covers its last
// partial pixel, as the renderer's fitting does (200 x 112.5 gives 200 x 113).
QSize thumbnailPixels(const QSize& still)
{
    const QSizeF fit = thumbnailRenderSize(QSizeF(still));
    const auto wholePixels = [](double side) { return static_cast<int>(std::ceil(side - 1e-9)); };
    return {wholePixels(fit.width()), wholePixels(fit.height())};
}

// A thumbnail holds at most 200 x 200 pixels, kept in memory and redrawn often: a faster filter
// and level than the exports' are worth the few more bytes. Compressing is most of a thumbnail's
// encoding; on averaged-down stills the sub filter left both less to compress and smaller files
// than the up filter.
PngEncodingOptions thumbnailEncoding()
{
    PngEncodingOptions options;
    options.filter = PngRowFilter::sub;
    options.compressionLevel = 1;
    return options;
}

// The still scaled, keeping its proportions, to the thumbnail bound and encoded. A larger still
// is averaged down where its pixels lie (the renderer's bottom-up rows, read as they are: a
// thumbnail is mostly a single pass over the still, and turning the still's rows would be a
// second); a smaller one grows through Qt's smooth scaling.
std::optional<QByteArray> fittedThumbnailPng(Raster still)
{
    const QSize size = thumbnailPixels(QSize(still.width(), still.height()));
    if (size.isEmpty()) return std::nullopt;
    std::expected<QByteArray, PngEncodingError> png;
    if (size.width() > still.width() || size.height() > still.height()) {
        const QImage grown = std::move(still).toQImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        png = encodePng(grown, thumbnailEncoding());
    } else {
        Raster thumbnail = Raster::uninitialized({0, 0, size.width(), size.height()});
        cv::Mat target = thumbnail.mat();
        averageDown(still.mat(), target);
        still = Raster();
        png = encodePng(
            thumbnail.width(), thumbnail.height(), [&](int y) { return thumbnail.row(thumbnail.height() - 1 - y); },
            PngInputAlpha::premultiplied, thumbnailEncoding());
    }
    if (!png) return std::nullopt;
    return std::move(*png);
}

// A text too large for its snapshot shows the application's icon in its place, once: rendering it
// would be refused at every thumbnail update.
std::optional<QByteArray> refusedTextThumbnail(const SnapshotAttributes& attributes, const StillContent& content)
{
    const auto* text = std::get_if<QString>(&content);
    if (!text) return std::nullopt;
    SnapshotAttributes codeLook = attributes;
    codeLook.drawOverlay = false; // never over code
    const auto fits = SnapshotFactory::checkCodeSize(*text, codeLook);
    if (fits) return std::nullopt;
    wren::AppLogger::error("imagePngDataThumbnail(for:): " + errorDescription(fits.error()));
    auto png = encodePng(image(QStringLiteral("AppIcon"), AppConfig::thumbnailSize), thumbnailEncoding());
    return png ? std::optional<QByteArray>(std::move(*png)) : std::nullopt;
}

} // namespace

std::optional<QImage> snapshotImage(const SnapshotSettings& settings, const StillContent& content)
{
    return renderStill(settings.effectiveSnapshotAttributes(),
                       settings.animationAttributes.value_or(AnimationAttributes()), content);
}

std::optional<QByteArray> imagePngDataThumbnail(const SnapshotSettings& settings, const StillContent& content)
{
    // The still is rendered at full size, as the preview renders it, and fitted here: the
    // renderer's own fitting (a final size in the attributes) averages the still down and then
    // resamples it through its transform, which made the thumbnail take nearly twice as long as
    // the preview. Fitting the still whatever the settings also fits those without a look of their
    // own, which would otherwise keep their full size.
    SnapshotAttributes attributes = settings.effectiveSnapshotAttributes();
    attributes.finalSize = {0, 0};
    if (auto refused = refusedTextThumbnail(attributes, content)) return refused;
    const auto drawing = LargeStillGate::enter(content);
    SnapshotBuilder builder(attributes, AnimationAttributes(), MovieAttributes(), SnapshotFormat::png);
    auto still = builder.snapshotRaster(snapshotContent(content));
    if (!still) return std::nullopt;
    return fittedThumbnailPng(std::move(*still));
}

} // namespace corvane
