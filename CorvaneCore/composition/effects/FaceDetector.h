#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <memory>
#include <optional>

namespace corvane {

// Finds faces in camera frames with OpenCV's frontal-face Haar cascade (from opencv-data).
// Safe to call from several threads at once.
class FaceDetector {
public:
    // None when the cascade cannot be loaded; the reason is logged once.
    static std::shared_ptr<FaceDetector> make();
    virtual ~FaceDetector() = default;

    // The bounds of the first face found, in the image's own (bottom-left) coordinates; none
    // when there is no face.
    virtual std::optional<ImageRect> firstFace(const GraphicsImage& image) const = 0;
};

} // namespace corvane
