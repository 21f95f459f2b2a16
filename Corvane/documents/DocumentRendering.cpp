#include "Corvane/documents/DocumentRendering.h"

#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "platform/graphics/AreaAverage.h"
#include "platform/graphics/PngEncoder.h"

#include <cmath>

namespace corvane {

namespace {

// A still in the png format; the animation and movie attributes do not change a still.
std::optional<QImage> renderStill(const SnapshotAttributes& attributes, const AnimationAttributes& animation,
                                  const StillContent& content)
{
    SnapshotBuilder builder(attributes, animation, MovieAttributes(), SnapshotFormat::png);
    const SnapshotContent snapshotContent = std::visit([](const auto& value) { return SnapshotContent(value); }, content);
    auto output = builder.snapshot(snapshotContent);
    if (!output) return std::nullopt;
    auto* image = std::get_if<QImage>(&*output);
    if (!image || image->isNull()) return std::nullopt;
    return std::move(*image);
}

// The still scaled, keeping its proportions, to the largest size inside the thumbnail bound: a
// larger still is averaged down and a smaller one grows. A fractional side covers its last
// partial pixel, as the renderer's fitting does (200 x 112.5 gives 200 x 113).
QImage fittedToThumbnail(const QImage& still)
{
    const QSizeF fit = thumbnailRenderSize(QSizeF(still.size()));
    const auto wholePixels = [](double side) { return static_cast<int>(std::ceil(side - 1e-9)); };
    const QSize size(wholePixels(fit.width()), wholePixels(fit.height()));
    if (size.isEmpty()) return {};
    if (size.width() > still.width() || size.height() > still.height())
        return still.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // The builder's stills are premultiplied RGBA8, read where they lie. Qt's smooth scaling was
    // measured slower here: its threads split the few rows of the thumbnail, not the many rows of
    // the still that they read.
    const QImage pixels = still.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage thumbnail(size, QImage::Format_RGBA8888_Premultiplied);
    if (thumbnail.isNull()) return {};
    const cv::Mat source(pixels.height(), pixels.width(), CV_8UC4, const_cast<uchar*>(pixels.constBits()),
                         static_cast<std::size_t>(pixels.bytesPerLine()));
    cv::Mat target(thumbnail.height(), thumbnail.width(), CV_8UC4, thumbnail.bits(),
                   static_cast<std::size_t>(thumbnail.bytesPerLine()));
    averageDown(source, target);
    return thumbnail;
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

} // namespace

std::optional<QImage> snapshotImage(const SnapshotSettings& settings, const StillContent& content)
{
    return renderStill(settings.effectiveSnapshotAttributes(),
                       settings.animationAttributes.value_or(AnimationAttributes()), content);
}

std::optional<QByteArray> imagePngDataThumbnail(const SnapshotSettings& settings, const StillContent& content)
{
    // The still is rendered at full size, as the preview renders it, and fitted here: the
    // renderer's own fitting (a final size in the attributes) averages the whole still down on one
    // thread, which took twice as long as rendering it. Fitting the still whatever the settings
    // also fits those without a look of their own, which would otherwise keep their full size.
    SnapshotAttributes attributes = settings.effectiveSnapshotAttributes();
    attributes.finalSize = {0, 0};
    auto still = renderStill(attributes, AnimationAttributes(), content);
    if (!still) return std::nullopt;
    QImage thumbnail = fittedToThumbnail(*still);
    still.reset();
    if (thumbnail.isNull()) return std::nullopt;
    auto png = encodePng(std::move(thumbnail), thumbnailEncoding());
    if (!png) return std::nullopt;
    return std::move(*png);
}

} // namespace corvane
