/*
 * Finds the face of a camera movie and keeps the answer for as long as the file stays the same.
 * The first caller of face() for a file stores a future under the lock, scans without holding it
 * and then fulfils the future, on which later callers wait. scan() steps through the key frames of
 * the video track and stops at the first face that the detector reports.
 */
#include "CorvaneCore/composition/VideoCommentFaces.h"

#include "CorvaneCore/composition/CompositorFrames.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "commons/logging/AppLogger.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaInput.h"

#include <algorithm>
#include <system_error>

namespace corvane {

namespace {

constexpr std::int32_t scanTimeScale = 600;
static_assert(VideoCommentFaces::scanStep.timeScale == scanTimeScale);

// The distance between the frames looked at: the scan step, or wider where the track is long.
std::int64_t scanStepUnits(const TimeRange& track)
{
    const std::int64_t step = VideoCommentFaces::scanStep.value;
    const RationalTime duration = track.duration;
    if (!duration.isNumeric()) return step;
    const std::int64_t units = std::int64_t(duration.seconds() * scanTimeScale);
    // Rounded up, so that the cap on frames holds. A track of 60 s has 36000 units, and (36000 +
    // 39) / 40 gives 900, a look every 1.5 s; 10 s would give 150, so the scan step of 300 stays.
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
    // Asked only once the size is known, since a success here would clear the earlier error.
    if (!error) key.modified = std::filesystem::last_write_time(cameraMovie, error);
    if (error) return std::nullopt; // no file to look at: nothing to keep either

    std::promise<Answer> scanned;
    {
        std::unique_lock guard(lock);
        if (const auto found = answers_.find(key); found != answers_.end()) {
            // Copied so that the wait happens without the lock: the scanning thread takes it in
            // detector(), and would never finish if a waiting caller held it.
            const std::shared_future<Answer> answer = found->second;
            guard.unlock();
            return answer.get();
        }
        // Stored before the scan starts, so that a second caller finds the future instead of
        // scanning too.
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
    // The flag records the attempt, not its success: when make() gives null, later scans do not
    // try again.
    if (!detectorMade_) {
        detector_ = FaceDetector::make();
        detectorMade_ = true;
    }
    return detector_.get();
}

// Each frame looked at is the key frame at or before its time, which decodes alone: a long
// movie costs a few dozen decodes, not a decode of every frame.
VideoCommentFaces::Answer VideoCommentFaces::scan(const std::filesystem::path& cameraMovie)
{
    const FaceDetector* faces = detector();
    if (!faces) return std::nullopt;
    const auto asset = MediaAsset::open(cameraMovie);
    const auto track = asset ? (*asset)->firstTrack(MediaType::video)
                             : std::expected<AssetTrack, MediaReadError>(std::unexpected(asset.error()));
    auto decoder = track ? TrackDecoder::open(cameraMovie, track->streamIndex)
                         : std::expected<std::unique_ptr<TrackDecoder>, MediaReadError>(std::unexpected(track.error()));
    if (!decoder) {
        logUnreadable(cameraMovie, decoder.error());
        return std::nullopt;
    }
    TrackDecoder& frames = **decoder;
    const AVRational timeBase = frames.stream().time_base;
    const std::int64_t first = frames.firstTimestamp();
    const std::int64_t step = scanStepUnits(track->timeRange);
    // Without a numeric duration the length is 0, and the loop below still looks once, at the
    // start of the track.
    const std::int64_t length = track->timeRange.duration.isNumeric()
                                    ? std::int64_t(track->timeRange.duration.seconds() * scanTimeScale)
                                    : 0;
    std::optional<std::int64_t> lastKeyFrame;
    for (std::int64_t at = 0; at == 0 || at < length; at += step) {
        // Converts from 1/600 s to the stream's own units: with a time base of 1/90000, 300
        // becomes 45000 after the first timestamp.
        const std::int64_t timestamp = first + av_rescale_q(at, AVRational{1, scanTimeScale}, timeBase);
        const std::optional<std::int64_t> keyFrame = frames.keyFrameBefore(timestamp);
        // With key frames 2 s apart and a look every 0.5 s, four looks in a row land on the same
        // key frame, and three are skipped here. When no key frame is known, nothing is skipped.
        if (keyFrame && keyFrame == lastKeyFrame) continue; // looked at already
        lastKeyFrame = keyFrame;
        const auto seek = frames.seek(timestamp);
        auto frame = seek ? frames.nextFrame() : std::unexpected(seek.error());
        if (!frame) {
            logUnreadable(cameraMovie, frame.error());
            return std::nullopt;
        }
        if (!*frame) break;
        const std::optional<GraphicsImage> image = frameImage(**frame);
        // A frame that makes no image is passed over, whereas a read error above ends the scan.
        if (!image) continue;
        if (auto face = faces->firstFace(*image)) return face;
    }
    return std::nullopt;
}

} // namespace corvane
