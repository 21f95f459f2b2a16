#pragma once

#include "CorvaneCore/imaging/AnnotationsEngineProtocol.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"

#include <vector>

namespace corvane {

// Placeholders for engines on other drawing back ends; they draw nothing.
class AnnotationsMTLEngine : public AnnotationsEngineProtocol {
public:
    AnnotationsMTLEngine(std::vector<AnnotationAttributes> list, const ImageRect& rect)
        : annotations(std::move(list)), extend(rect)
    {
    }

    std::vector<AnnotationAttributes> annotations;
    ImageRect extend;

    // None without annotations, else the empty image.
    std::optional<GraphicsImage> outputImage() const override
    {
        if (annotations.empty()) return std::nullopt;
        return GraphicsImage();
    }
};

class AnnotationsSceneKitEngine : public AnnotationsEngineProtocol {
public:
    AnnotationsSceneKitEngine(std::vector<AnnotationAttributes> list, const ImageRect& rect)
        : annotations(std::move(list)), extend(rect)
    {
    }

    std::vector<AnnotationAttributes> annotations;
    ImageRect extend;

    // Always the empty image.
    std::optional<GraphicsImage> outputImage() const override { return GraphicsImage(); }
};

} // namespace corvane
