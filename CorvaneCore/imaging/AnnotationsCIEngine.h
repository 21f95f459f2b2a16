#pragma once

#include "CorvaneCore/imaging/AnnotationsEngineProtocol.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"

#include <vector>

namespace corvane {

// Makes one picture per annotation, of its frame only, and composites the pictures at their
// places. Pictures come from the process-wide cache when it has them.
class AnnotationsCIEngine : public AnnotationsEngineProtocol {
public:
    AnnotationsCIEngine(std::vector<AnnotationAttributes> list, const ImageRect& rect);

    std::vector<AnnotationAttributes> annotations;
    ImageRect extend;

    // Every annotation over the ones before it, each at its frame; the empty image when there
    // are none. Never absent.
    std::optional<GraphicsImage> outputImage() const override;

    // The annotation drawn into a picture of exactly its frame, with the frame's corner at the
    // origin; none for an empty frame or a bitmap that cannot be made.
    std::optional<GraphicsImage> image(const AnnotationAttributes& annotation) const;
};

} // namespace corvane
