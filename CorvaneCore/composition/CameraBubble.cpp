/*
 * Makes the bubble image for one camera frame. image() rejects unusable input, settles the face
 * rectangle, tries the effect running at that time and falls back to the plain bubble when that
 * gives nothing. Face detection, drawing and effect creation go through the services, and the
 * constructor fills in a default for each one not given.
 */
#include "CorvaneCore/composition/CameraBubble.h"

#include "CorvaneCore/composition/EffectType.h"
#include "CorvaneCore/composition/TimedEffectChain.h"
#include "CorvaneCore/composition/VideoCommentFaces.h"
#include "CorvaneCore/composition/effects/FaceDetector.h"
#include "CorvaneCore/composition/effects/VideoCommentEffects.h"
#include "CorvaneCore/composition/effects/VideoCommentImage.h"
#include "commons/logging/AppLogger.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace corvane {

namespace {

std::optional<GraphicsImage> drawPlainBubble(const GraphicsImage& camera, const ImageRect& faceRect,
                                             const VideoCommentAttributes& fitted, const ImageRect& renderRect)
{
    return VideoCommentImage(camera, faceRect, fitted, renderRect).render();
}

// The bubble takes faceSize / zoom of the camera frame: without a positive zoom it has no size.
bool hasUsableZoom(const VideoCommentAttributes& attributes)
{
    return std::isfinite(attributes.zoom) && attributes.zoom > 0;
}

} // namespace

// The initialiser of faces reads services because given has already been moved from, so services
// must be declared before faces in the class. A bubble with its own detector gets its own
// VideoCommentFaces; the others use the shared one.
CameraBubble::CameraBubble(CameraBubbleServices given)
    : services(std::move(given)),
      faces(services.faceDetector ? std::make_shared<VideoCommentFaces>(services.faceDetector)
                                  : VideoCommentFaces::shared())
{
    if (!services.drawBubble) services.drawBubble = drawPlainBubble;
    if (!services.makeEffect) services.makeEffect = makeVideoCommentEffect;
}

// The middle half of the frame in each direction, used when no face is known: a 1920 × 1080 frame
// at the origin gives a 960 × 540 rectangle at (480, 270).
ImageRect centredFaceRect(const ImageRect& camera)
{
    return {camera.minX() + camera.width / 4, camera.minY() + camera.height / 4, camera.width / 2, camera.height / 2};
}

std::optional<ImageRect> CameraBubble::faceRect(const std::filesystem::path& cameraMovie)
{
    // Without a movie path there is nothing to look up, and image() uses the centred rectangle.
    if (cameraMovie.empty()) return std::nullopt;
    return faces->face(cameraMovie);
}

std::optional<GraphicsImage> CameraBubble::image(const GraphicsImage& camera, const std::filesystem::path& cameraMovie,
                                                 const RationalTime& time, const VideoCommentAttributes& attributes,
                                                 const MediaSize& renderSize, const EffectTimeIndex* running)
{
    // The face rectangle and the fitting are both worked out from the extent, which an empty or
    // infinite image cannot supply in a usable form.
    if (camera.isEmpty() || camera.isInfinite() || !hasUsableZoom(attributes)) return std::nullopt;
    const ImageRect faceRect = this->faceRect(cameraMovie).value_or(centredFaceRect(camera.extent()));
    if (auto bubble = effectBubble(camera, time, faceRect, attributes, renderSize, running)) return bubble;
    return plainBubble(camera, faceRect, attributes, renderSize);
}

// The bubble of the first camera effect that runs at the time; none when no effect runs, when
// the first one is no camera effect, or when it gives no image (then logged).
std::optional<GraphicsImage> CameraBubble::effectBubble(const GraphicsImage& camera, const RationalTime& time,
                                                        const ImageRect& faceRect,
                                                        const VideoCommentAttributes& attributes,
                                                        const MediaSize& renderSize,
                                                        const EffectTimeIndex* running) const
{
    // Points into attributes.effects, so no effect is copied; the list must stay unchanged while
    // the pointer is used.
    const EffectAttributes* first = nullptr;
    if (running) {
        const std::vector<std::size_t> positions = running->runningAt(time);
        // The index holds positions in an effect list, so it must have been built from these same
        // attributes. A position past the end makes at() throw.
        if (!positions.empty()) first = &attributes.effects.at(positions.front());
    } else {
        const auto found = std::ranges::find_if(
            attributes.effects, [&](const EffectAttributes& effect) { return effectLocalTime(effect, time).has_value(); });
        if (found != attributes.effects.end()) first = &*found;
    }
    if (!first) return std::nullopt;
    const EffectAttributes& effect = *first;
    // The index yields only positions, so the local time is worked out here for both branches.
    // Should it disagree with the index and find the effect not running, the plain bubble is
    // drawn.
    const std::optional<RationalTime> localTime = effectLocalTime(effect, time);
    if (!localTime) return std::nullopt;
    const std::unique_ptr<EffectProtocol> object = services.makeEffect(effect, faceRect, attributes, renderSize);
    // Only a name that matches no EffectType is logged. A known effect that makes no object here
    // is an ordinary case and passes silently.
    if (!object) {
        // Drawing the raw camera frame over the movie would cover it: the plain bubble stands in.
        if (!fromText<EffectType>(effect.effectName))
            wren::AppLogger::error("unknown video comment effect named " + effect.effectName);
        return std::nullopt;
    }
    const EffectContext context{*localTime, time, true, {}, {}};
    std::optional<GraphicsImage> bubble = object->apply(camera, context);
    // The empty result is still returned, so image() draws the plain bubble for this frame rather
    // than dropping it.
    if (!bubble) wren::AppLogger::error("unable to apply effect");
    return bubble;
}

std::optional<GraphicsImage> CameraBubble::plainBubble(const GraphicsImage& camera, const ImageRect& faceRect,
                                                       const VideoCommentAttributes& attributes,
                                                       const MediaSize& renderSize) const
{
    const ImageRect extent = camera.extent();
    // The attributes are fitted to the camera frame's size, not the render size. The effect path
    // hands them to makeEffect unfitted.
    const VideoCommentAttributes fitted = attributes.fitted(extent.width, extent.height);
    return services.drawBubble(camera, faceRect, fitted, ImageRect{0, 0, renderSize.width, renderSize.height});
}

} // namespace corvane
