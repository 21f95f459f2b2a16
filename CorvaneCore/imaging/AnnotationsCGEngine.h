#pragma once

#include "CorvaneCore/imaging/AnnotationsEngineProtocol.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "platform/graphics/GraphicsGeometry.h"

#include <QPainter>

#include <optional>
#include <vector>

namespace corvane {

// Draws annotations with QPainter. An annotation's values are fractions of `extend` from its
// bottom-left corner, y upward; they map to pixels through the scale by the size of `extend`,
// the move to its origin, then `originTransform`.
class AnnotationsCGEngine : public AnnotationsEngineProtocol {
public:
    AnnotationsCGEngine(std::vector<AnnotationAttributes> list, const ImageRect& rect,
                        const AffineTransform& transform = {});

    std::vector<AnnotationAttributes> annotations;
    ImageRect extend;
    AffineTransform originTransform;

    // A bitmap of the size of `extend` with every annotation drawn in list order, cropped to
    // `extend`; none without annotations or when the bitmap cannot be made.
    std::optional<GraphicsImage> outputImage() const override;

    // The pixels that the annotation covers, stroke included, rounded out to whole pixels; the
    // empty rectangle for kinds that draw nothing, too few values or a text that cannot be made.
    ImageRect frame(const AnnotationAttributes& annotation) const;

    // Draws the annotation. The painter works in canvas coordinates (y upward).
    void draw(const AnnotationAttributes& annotation, QPainter& painter) const;

private:
    AffineTransform transform() const;
    // The shape's own rectangle, before the stroke: what the fill covers and the stroke follows.
    std::optional<ImageRect> shapeFrame(const AnnotationAttributes& annotation) const;
};

} // namespace corvane
