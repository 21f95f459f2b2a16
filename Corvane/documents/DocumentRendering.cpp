#include "Corvane/documents/DocumentRendering.h"

#include "CorvaneCore/snapshot/SnapshotBuilder.h"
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
    const auto pixels = [](double side) { return static_cast<int>(std::ceil(side - 1e-9)); };
    const QSize size(pixels(fit.width()), pixels(fit.height()));
    if (size.isEmpty()) return {};
    if (size == still.size()) return still.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (still.format() != QImage::Format_RGBA8888_Premultiplied)
        return still.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Qt's smooth scaling reads ARGB32 as it is but converts RGBA8888 first, a pass over the whole
    // still. Averaging treats the four bytes of a pixel alike and both formats keep alpha in the
    // fourth byte, so the still's bytes are read as ARGB32 and the result's as RGBA8888 again.
    const QImage bytes(still.constBits(), still.width(), still.height(), still.bytesPerLine(),
                       QImage::Format_ARGB32_Premultiplied);
    QImage scaled = bytes.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
    return scaled;
}

// A thumbnail holds at most 200 x 200 pixels, kept in memory and redrawn often: a faster filter
// and level than the exports' are worth the few more bytes.
PngEncodingOptions thumbnailEncoding()
{
    PngEncodingOptions options;
    options.filter = PngRowFilter::up;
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
    const QImage thumbnail = fittedToThumbnail(*still);
    if (thumbnail.isNull()) return std::nullopt;
    auto png = encodePng(thumbnail, thumbnailEncoding());
    if (!png) return std::nullopt;
    return std::move(*png);
}

} // namespace corvane
