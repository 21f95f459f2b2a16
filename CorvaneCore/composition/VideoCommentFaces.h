#pragma once

#include "platform/graphics/GraphicsImage.h"
#include "platform/media/RationalTime.h"

#include <compare>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

class FaceDetector;

// The face that frames the camera bubble of a camera movie: the first face found when the
// movie's frames are looked at in time order, one every scanStep from the start of its video
// track (spread wider over a long movie, so that no more than maxScannedFrames are looked at);
// the frame looked at for a time is the key frame at or before it.
// None when no frame looked at shows one; the bubble is then cropped around the centre.
//
// The answer depends on the movie alone, never on which frames were drawn first, so the player
// and every export frame the bubble alike. Answers are kept per file, as named by its path, size
// and modification time; a file that is written again is looked at again. Safe to use from
// several threads at once: the first question about a file scans it, later ones wait for that
// answer. The scan decodes and detects, so it is asked from render threads, never from the GUI.
class VideoCommentFaces {
public:
    static constexpr RationalTime scanStep{300, 600};
    static constexpr int maxScannedFrames = 40;

    // Answers of the detector; null stands for FaceDetector::make(), made on the first scan.
    explicit VideoCommentFaces(std::shared_ptr<FaceDetector> detector = {});

    // The answers every compositor of the process shares, found with the installed detector.
    static const std::shared_ptr<VideoCommentFaces>& shared();

    // The face of the camera movie, in the coordinates of its decoded frames (bottom-left
    // origin); none without a face, without a detector, or when the movie cannot be read (logged
    // once per file).
    std::optional<ImageRect> face(const std::filesystem::path& cameraMovie);

    // How many scans have run: each file is scanned once while it stays the same.
    int scanCount() const;

private:
    struct FileKey {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;

        auto operator<=>(const FileKey&) const = default;
    };
    using Answer = std::optional<ImageRect>;

    Answer scan(const std::filesystem::path& cameraMovie);
    const FaceDetector* detector();

    mutable std::mutex lock; // guards everything below
    std::shared_ptr<FaceDetector> detector_;
    bool detectorMade_ = false;
    std::map<FileKey, std::shared_future<Answer>> answers_;
    int scans_ = 0;
};

} // namespace corvane
