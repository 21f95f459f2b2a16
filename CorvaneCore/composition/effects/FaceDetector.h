#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace corvane {

// Finds faces in camera frames with OpenCV's frontal-face Haar cascade (from opencv-data).
// Safe to call from several threads at once.
class FaceDetector {
public:
    // The detector of the installed frontal-face cascade, loaded on the first call and shared by
    // every later one. None when the cascade cannot be loaded; the reason is logged once.
    static std::shared_ptr<FaceDetector> make();
    // A detector of the cascade in the file; none, with the reason logged, when it cannot be
    // loaded.
    static std::shared_ptr<FaceDetector> make(const std::filesystem::path& cascadeFile);
    // Where Debian's opencv-data installs the frontal-face cascade.
    static std::filesystem::path frontalFaceCascadeFile();

    virtual ~FaceDetector() = default;

    // The bounds of the first face found, in the image's own (bottom-left) coordinates; none
    // when there is no face.
    virtual std::optional<ImageRect> firstFace(const GraphicsImage& image) const = 0;
};

} // namespace corvane
