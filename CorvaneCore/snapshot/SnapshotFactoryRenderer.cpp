/*
 * Turns a still, either code text or a picture, into finished pixels, a recipe or a size by
 * handing it to SnapshotFactory. For the two pixel forms text is first drawn to a bitmap, which
 * then takes the same finish as a picture; for a recipe a factory made for that one call handles
 * the text whole. Nothing is kept between calls, and the frame time is ignored.
 */
#include "CorvaneCore/snapshot/SnapshotFactoryRenderer.h"

#include "CorvaneCore/snapshot/SnapshotFactory.h"

#include <QVariant>

namespace corvane {

std::optional<QImage> SnapshotFactoryRenderer::render(const SnapshotAttributes& attributes,
                                                      const StillContent& content, RationalTime) const
{
    if (const auto* text = std::get_if<QString>(&content)) {
        // The code bitmap is given up to the finish: a large one is not held beside the canvas.
        auto bitmap = SnapshotFactory::renderText(*text, attributes);
        // A failed text render ends here, because the finish below dereferences the optional.
        if (!bitmap) return std::nullopt;
        return SnapshotFactory::finishCGImage(std::move(*bitmap), attributes);
    }
    // Whatever is not text is read as a picture. std::get throws std::bad_variant_access for
    // another alternative, so a new kind of content needs a branch here and in the three functions
    // below.
    return SnapshotFactory::finishCGImage(std::get<QImage>(content), attributes);
}

std::optional<Raster> SnapshotFactoryRenderer::renderRaster(const SnapshotAttributes& attributes,
                                                           const StillContent& content, RationalTime) const
{
    if (const auto* text = std::get_if<QString>(&content)) {
        auto bitmap = SnapshotFactory::renderText(*text, attributes);
        if (!bitmap) return std::nullopt;
        return SnapshotFactory::finishedRaster(std::move(*bitmap), attributes);
    }
    return SnapshotFactory::finishedRaster(std::get<QImage>(content), attributes);
}

std::optional<GraphicsImage> SnapshotFactoryRenderer::recipe(const SnapshotAttributes& attributes,
                                                             const StillContent& content) const
{
    if (const auto* text = std::get_if<QString>(&content)) return SnapshotFactory(attributes).snapshotCIImage(*text);
    return SnapshotFactory::finishCIImage(std::get<QImage>(content), attributes);
}

wren::Size SnapshotFactoryRenderer::size(const SnapshotAttributes& attributes, const StillContent& content) const
{
    // QImage shares its pixels between copies, so wrapping a picture costs no pixel copy.
    const QVariant value = std::holds_alternative<QString>(content) ? QVariant(std::get<QString>(content))
                                                                     : QVariant(std::get<QImage>(content));
    return SnapshotFactory::contentSize(value, attributes);
}

std::shared_ptr<const StillRenderer> SnapshotFactoryRenderer::shared()
{
    static const auto instance = std::make_shared<const SnapshotFactoryRenderer>();
    return instance;
}

} // namespace corvane
