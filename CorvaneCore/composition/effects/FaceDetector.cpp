#include "CorvaneCore/composition/effects/FaceDetector.h"

#include "commons/logging/AppLogger.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

namespace corvane {
namespace {

// The longest side of the grey image that the cascade scans.
constexpr double detectionSide = 640;

// A Haar cascade over the grey levels of the frame. The classifier keeps working buffers of its
// own and is not safe to share between threads, so detections take turns.
class CascadeFaceDetector final : public FaceDetector {
public:
    explicit CascadeFaceDetector(cv::CascadeClassifier loaded) : classifier(std::move(loaded)) {}

    std::optional<ImageRect> firstFace(const GraphicsImage& image) const override
    {
        if (image.isEmpty() || image.isInfinite()) return std::nullopt;
        const auto raster = image.render();
        if (!raster) return std::nullopt;

        cv::Mat grey;
        cv::cvtColor(raster->mat(), grey, cv::COLOR_RGBA2GRAY);
        // The raster keeps its rows bottom-up; the cascade knows upright faces only.
        cv::flip(grey, grey, 0);
        // Camera faces are large: a smaller copy finds them as well, many times faster.
        const double scale = std::min(1.0, detectionSide / std::max(grey.cols, grey.rows));
        if (scale < 1) cv::resize(grey, grey, cv::Size(), scale, scale, cv::INTER_AREA);

        std::vector<cv::Rect> faces;
        {
            const std::lock_guard lock(mutex);
            classifier.detectMultiScale(grey, faces);
        }
        if (faces.empty()) return std::nullopt;

        const cv::Rect& face = faces.front();
        const PixelRect& bounds = raster->bounds();
        const double top = face.y / scale;
        const double height = face.height / scale;
        return ImageRect{bounds.x + face.x / scale, bounds.y + bounds.height - top - height, face.width / scale,
                         height};
    }

private:
    mutable std::mutex mutex;
    mutable cv::CascadeClassifier classifier;
};

} // namespace

std::filesystem::path FaceDetector::frontalFaceCascadeFile()
{
    return "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
}

std::shared_ptr<FaceDetector> FaceDetector::make(const std::filesystem::path& cascadeFile)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(cascadeFile, ignored)) {
        wren::AppLogger::error("the face cascade " + cascadeFile.string() +
                               " is missing: no camera bubble can be placed");
        return nullptr;
    }
    cv::CascadeClassifier classifier;
    bool loaded = false;
    try {
        loaded = classifier.load(cascadeFile.string());
    } catch (const cv::Exception& exception) {
        wren::AppLogger::error("cannot read the face cascade " + cascadeFile.string() + ": " + exception.what());
        return nullptr;
    }
    if (!loaded || classifier.empty()) {
        wren::AppLogger::error("cannot load the face cascade " + cascadeFile.string() +
                               ": no camera bubble can be placed");
        return nullptr;
    }
    return std::make_shared<CascadeFaceDetector>(std::move(classifier));
}

std::shared_ptr<FaceDetector> FaceDetector::make()
{
    static const std::shared_ptr<FaceDetector> shared = make(frontalFaceCascadeFile());
    return shared;
}

} // namespace corvane
