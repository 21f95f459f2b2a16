#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/media/MediaSize.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

class FaceDetector;

// What the camera bubble is drawn with. Each empty member stands for the real one: the face
// detector of FaceDetector::make() (made once, on first use), the plain bubble of
// VideoCommentImage and the effects of makeVideoCommentEffect.
struct CameraBubbleServices {
    // Draws the plain bubble: the camera frame, the face in it, the bubble's look fitted to the
    // camera frame, and the render area.
    using BubbleDrawer = std::function<std::optional<GraphicsImage>(
        const GraphicsImage& camera, const ImageRect& faceRect, const VideoCommentAttributes& fitted,
        const ImageRect& renderRect)>;
    using EffectMaker = std::function<std::unique_ptr<EffectProtocol>(
        const EffectAttributes& attributes, const ImageRect& faceRect,
        const VideoCommentAttributes& videoCommentAttributes, const MediaSize& renderSize)>;

    std::shared_ptr<FaceDetector> faceDetector;
    BubbleDrawer drawBubble;
    EffectMaker makeEffect;
};

// The camera bubble of a compositor's frames: the camera frame cropped around the face, shaped
// and placed, or animated by the first camera effect that runs at the frame's time.
//
// The face is looked for in the camera frame of each bubble until one is found; that face then
// serves for the rest of the bubble's life, also in frames where the camera shows none. Until
// then the bubble is cropped around the centre of the camera frame. Safe to use from several
// render threads at once: one detection runs at a time, and the others wait for its answer.
class CameraBubble {
public:
    explicit CameraBubble(CameraBubbleServices services = {});

    // The bubble over the render area at the composition time; none when nothing is drawn (the
    // drawer gives nothing, a bubble look without a usable zoom, an empty camera frame).
    std::optional<GraphicsImage> image(const GraphicsImage& camera, const RationalTime& time,
                                       const VideoCommentAttributes& attributes, const MediaSize& renderSize);

    // The face found once, or else the answer of a detection in this frame; none while no face
    // has been found.
    std::optional<ImageRect> detectedFaceRect(const GraphicsImage& camera);

private:
    std::optional<GraphicsImage> effectBubble(const GraphicsImage& camera, const RationalTime& time,
                                              const ImageRect& faceRect, const VideoCommentAttributes& attributes,
                                              const MediaSize& renderSize) const;
    std::optional<GraphicsImage> plainBubble(const GraphicsImage& camera, const ImageRect& faceRect,
                                             const VideoCommentAttributes& attributes,
                                             const MediaSize& renderSize) const;

    CameraBubbleServices services;
    bool detectorMade = false;      // guarded by detectFaceLock
    std::mutex detectFaceLock;      // guards the detector's making, the detection and the face
    std::optional<ImageRect> detectedFace;
};

// Where the bubble is cropped while no face has been found: a rectangle half as wide and half as
// high as the camera frame, in its middle.
ImageRect centredFaceRect(const ImageRect& camera);

} // namespace corvane
