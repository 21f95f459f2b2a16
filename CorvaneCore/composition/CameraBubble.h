#pragma once

#include "CorvaneCore/composition/EffectTimeIndex.h"
#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/media/MediaSize.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class FaceDetector;
class VideoCommentFaces;

// What the camera bubble is drawn with. Each empty member stands for the real one: the faces
// that every compositor of the process shares (VideoCommentFaces::shared(), with the detector of
// FaceDetector::make()), the plain bubble of VideoCommentImage and the effects of
// makeVideoCommentEffect. A detector given looks for the faces of this bubble's movies only.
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
// Every frame is cropped around the face of the camera movie (VideoCommentFaces), the same in
// every frame and in every compositor whatever order frames are drawn in; around the centre of
// the camera frame when the movie shows no face or is not known. Safe to use from several render
// threads at once.
class CameraBubble {
public:
    explicit CameraBubble(CameraBubbleServices services = {});

    // The bubble over the render area at the composition time, for a frame of the camera movie;
    // none when nothing is drawn (the drawer gives nothing, a bubble look without a usable zoom,
    // an empty camera frame). `running` is the index of the bubble's effects; without one every
    // effect is looked at.
    std::optional<GraphicsImage> image(const GraphicsImage& camera, const std::filesystem::path& cameraMovie,
                                       const RationalTime& time, const VideoCommentAttributes& attributes,
                                       const MediaSize& renderSize, const EffectTimeIndex* running = nullptr);

    // The face the movie's bubble is cropped around; none without a face or without a movie.
    std::optional<ImageRect> faceRect(const std::filesystem::path& cameraMovie);

private:
    std::optional<GraphicsImage> effectBubble(const GraphicsImage& camera, const RationalTime& time,
                                              const ImageRect& faceRect, const VideoCommentAttributes& attributes,
                                              const MediaSize& renderSize, const EffectTimeIndex* running) const;
    std::optional<GraphicsImage> plainBubble(const GraphicsImage& camera, const ImageRect& faceRect,
                                             const VideoCommentAttributes& attributes,
                                             const MediaSize& renderSize) const;

    CameraBubbleServices services;
    std::shared_ptr<VideoCommentFaces> faces;
};

// Where the bubble is cropped while no face has been found: a rectangle half as wide and half as
// high as the camera frame, in its middle.
ImageRect centredFaceRect(const ImageRect& camera);

} // namespace corvane
