#include "CorvaneCore/composition/VideoCommentFaces.h"

#include "CorvaneCore/composition/CompositorFrames.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "commons/logging/AppLogger.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/VideoFrameReader.h"

#include <algorithm>
#include <system_error>

namespace corvane {

namespace {

constexpr std::int32_t scanTimeScale = 600;

// The distance between the frames looked at: the scan step, or wider where the track is long.
std::int64_t scanStepUnits(const TimeRange& track)
{
    const std::int64_t step = VideoCommentFaces::scanStep.value;
    const RationalTime duration = track.duration;
    if (!duration.isNumeric()) return step;
    const std::int64_t units = std::int64_t(duration.seconds() * scanTimeScale);
    return std::max(step, (units + VideoCommentFaces::maxScannedFrames - 1) / VideoCommentFaces::maxScannedFrames);
}

void logUnreadable(const std::filesystem::path& cameraMovie, const MediaReadError& error)
{
    wren::AppLogger::error("unable to look for the face in the camera movie " + cameraMovie.string() + ": " +
                           errorDescription(error));
}

} // namespace

VideoCommentFaces::VideoCommentFaces(std::shared_ptr<FaceDetector> detector)
    : detector_(std::move(detector)), detectorMade_(detector_ != nullptr)
{
}

const std::shared_ptr<VideoCommentFaces>& VideoCommentFaces::shared()
{
    static const std::shared_ptr<VideoCommentFaces> faces = std::make_shared<VideoCommentFaces>();
    return faces;
}

std::optional<ImageRect> VideoCommentFaces::face(const std::filesystem::path& cameraMovie)
{
    std::error_code error;
    FileKey key{cameraMovie, std::filesystem::file_size(cameraMovie, error), {}};
    if (!error) key.modified = std::filesystem::last_write_time(cameraMovie, error);
    if (error) return std::nullopt; // no file to look at: nothing to keep either

    std::promise<Answer> scanned;
    {
        std::unique_lock guard(lock);
        if (const auto found = answers_.find(key); found != answers_.end()) {
            const std::shared_future<Answer> answer = found->second;
            guard.unlock();
            return answer.get();
        }
        answers_.emplace(key, scanned.get_future().share());
        ++scans_;
    }
    const Answer answer = scan(cameraMovie);
    scanned.set_value(answer);
    return answer;
}

int VideoCommentFaces::scanCount() const
{
    std::lock_guard guard(lock);
    return scans_;
}

const FaceDetector* VideoCommentFaces::detector()
{
    std::lock_guard guard(lock);
    if (!detectorMade_) {
        detector_ = FaceDetector::make();
        detectorMade_ = true;
    }
    return detector_.get();
}

VideoCommentFaces::Answer VideoCommentFaces::scan(const std::filesystem::path& cameraMovie)
{
    const FaceDetector* faces = detector();
    if (!faces) return std::nullopt;
    const auto asset = MediaAsset::open(cameraMovie);
    const auto track = asset ? (*asset)->firstTrack(MediaType::video)
                             : std::expected<AssetTrack, MediaReadError>(std::unexpected(asset.error()));
    auto reader = track ? VideoFrameReader::make(**asset, *track)
                        : std::expected<std::unique_ptr<VideoFrameReader>, MediaReadError>(std::unexpected(track.error()));
    if (!reader) {
        logUnreadable(cameraMovie, reader.error());
        return std::nullopt;
    }
    // Frames as the compositor is handed them: decoded, in the track's own format and size.
    const VideoOutputSettings asDecoded{AV_PIX_FMT_NONE};
    const TimeRange range = track->timeRange;
    const RationalTime start = range.start.isNumeric() ? range.start : RationalTime::zero();
    const RationalTime end = range.isValid() && !range.isEmpty() ? range.end() : start + RationalTime{1, 1};
    const std::int64_t step = scanStepUnits(range);
    for (std::int64_t at = 0;; at += step) {
        const RationalTime time = start + RationalTime{at, scanTimeScale};
        if (at > 0 && !(time < end)) break;
        const auto frame = (*reader)->frame(time, asDecoded);
        if (!frame) {
            logUnreadable(cameraMovie, frame.error());
            return std::nullopt;
        }
        const std::optional<GraphicsImage> image = frame->frame ? frameImage(*frame->frame) : std::nullopt;
        if (!image) continue;
        if (auto face = faces->firstFace(*image)) return face;
    }
    return std::nullopt;
}

} // namespace corvane
