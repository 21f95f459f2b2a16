#include "Corvane/documents/DocumentRendering.h"

#include "Corvane/shell/AppConfig.h"
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"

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

} // namespace

std::optional<QImage> snapshotImage(const SnapshotSettings& settings, const StillContent& content)
{
    return renderStill(settings.effectiveSnapshotAttributes(),
                       settings.animationAttributes.value_or(AnimationAttributes()), content);
}

std::optional<QByteArray> imagePngDataThumbnail(const SnapshotSettings& settings, const StillContent& content)
{
    // Set on the effective attributes rather than on the stored ones, so that settings without a
    // look of their own (the core's defaults) are fitted too instead of giving a full-size still.
    SnapshotAttributes attributes = settings.effectiveSnapshotAttributes();
    attributes.finalSize = {AppConfig::thumbnailSize.width(), AppConfig::thumbnailSize.height()};
    auto still = renderStill(attributes, AnimationAttributes(), content);
    if (!still) return std::nullopt;
    return pngData(std::move(*still));
}

} // namespace corvane
