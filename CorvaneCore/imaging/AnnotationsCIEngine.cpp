/*
 * Composes the annotations from separate pictures. outputImage asks the cache first, draws through
 * image on a miss, and lays each picture over the result so far. A picture drawn on a miss is not
 * stored; annotationImageCacheFill does the storing.
 */
#include "CorvaneCore/imaging/AnnotationsCIEngine.h"

#include "CorvaneCore/imaging/AnnotationBitmap.h"
#include "CorvaneCore/imaging/AnnotationsCGEngine.h"
#include "CorvaneCore/imaging/AnnotationsImagesCache.h"

namespace corvane {

AnnotationsCIEngine::AnnotationsCIEngine(std::vector<AnnotationAttributes> list, const ImageRect& rect)
    : annotations(std::move(list)), extend(rect)
{
}

std::optional<GraphicsImage> AnnotationsCIEngine::image(const AnnotationAttributes& annotation) const
{
    AnnotationsCGEngine engine({annotation}, extend);
    const ImageRect f = engine.frame(annotation);
    if (f.isEmpty()) return std::nullopt;
    // The frame has to be measured before this move is set: a frame at (30, 40) is then drawn
    // shifted by (-30, -40) to fill its own bitmap.
    engine.originTransform = AffineTransform::translation(-f.minX(), -f.minY());
    auto bitmap = AnnotationBitmap::make(f.width, f.height);
    if (!bitmap) return std::nullopt;
    engine.draw(annotation, bitmap->painter());
    return bitmap->finish().cropped({0, 0, f.width, f.height});
}

std::optional<GraphicsImage> AnnotationsCIEngine::outputImage() const
{
    GraphicsImage result;
    for (const AnnotationAttributes& annotation : annotations) {
        std::optional<GraphicsImage> picture = annotationImageCacheLookup(annotation, extend);
        if (!picture) picture = image(annotation);
        if (!picture) continue;
        // A shared picture knows no position, so the place comes from this annotation's own frame.
        const ImageRect f = AnnotationsCGEngine({annotation}, extend).frame(annotation);
        result = picture->translated(f.minX(), f.minY()).compositedOver(result);
    }
    return result;
}

} // namespace corvane
