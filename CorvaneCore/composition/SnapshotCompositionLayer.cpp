#include "CorvaneCore/composition/SnapshotCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "platform/media/TimeRange.h"

namespace corvane {

namespace snapshotlayer {

std::vector<AnnotationAttributes> annotationsShown(const std::vector<AnnotationAttributes>& annotations,
                                                   const RationalTime& time)
{
    std::vector<AnnotationAttributes> shown;
    for (const AnnotationAttributes& annotation : annotations) {
        // An invalid start or duration makes an invalid range, which holds no time.
        const TimeRange range{annotation.start.cmTime(), annotation.duration.cmTime()};
        if (range.contains(time)) shown.push_back(annotation);
    }
    return shown;
}

SnapshotAttributes movieFrameAttributes(const SnapshotAttributes& attributes, const RationalTime& time,
                                        bool applyEffects, bool ingoreOverlay)
{
    SnapshotAttributes result = attributes;
    result.drawIntermediate = false;
    result.drawOverlay = attributes.drawOverlay && !ingoreOverlay;
    result.backgroundColor = Color(RgbaColor{0, 0, 0, 1});
    result.backgroundAttributes.dynamicAttributes.time = MediaTime{static_cast<double>(time.value), time.timeScale};
    if (!applyEffects) result.imageAttributes.imageEffectsAttributes = ImageEffectsAttributes{};
    AnnotationsAttributes& annotations = result.annotationsAttributes;
    if (annotations.hasAnnotations) annotations.annotations = annotationsShown(annotations.annotations, time);
    annotations.redactionAttributes.hideEmail = false;
    return result;
}

} // namespace snapshotlayer

SnapshotCompositionLayer::SnapshotCompositionLayer(std::shared_ptr<const CompositionRequest> frameRequest,
                                                   bool ignoresOverlay, std::optional<wren::Size> size,
                                                   std::optional<GraphicsImage> frame)
    : request(std::move(frameRequest)), ingoreOverlay(ignoresOverlay), imposedSize(size), inputImage(std::move(frame))
{
}

GraphicsImage SnapshotCompositionLayer::image() const
{
    const CorvaneVideoCompositionInstruction* payload =
        request ? CorvaneVideoCompositionInstruction::of(request->instruction()) : nullptr;
    if (!payload || !payload->snapshotAttributes || !inputImage) return {};

    SnapshotEngine engine(snapshotlayer::movieFrameAttributes(*payload->snapshotAttributes, request->compositionTime(),
                                                              payload->applyEffects, ingoreOverlay));
    const ImageRect extent = inputImage->extent();
    engine.prepare(imposedSize.value_or(wren::Size{extent.width, extent.height}));
    return engine.render(*inputImage);
}

} // namespace corvane
