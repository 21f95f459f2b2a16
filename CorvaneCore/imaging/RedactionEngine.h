#pragma once

#include "CorvaneCore/imaging/EngineProtocol.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"

namespace corvane {

// Carries a content image and what to redact in it; no redaction is made yet, so it has no
// output.
class RedactionEngine : public EngineProtocol {
public:
    GraphicsImage sourceImage;
    RedactionAttributes redactionAttributes;

    std::optional<GraphicsImage> outputImage() const override { return std::nullopt; }
};

} // namespace corvane
