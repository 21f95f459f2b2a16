#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/media/MediaSize.h"

#include <memory>

namespace corvane {

// The effect object of a camera-bubble effect: "appear", "disappear", "hide" and "fullscreen".
// Null for every other name, which the compositor answers with the plain bubble. The attributes
// of the bubble are the movie's, not yet fitted to the camera frame; the face rectangle is in the
// camera frame's coordinates. Its apply() takes the camera frame and gives the placed bubble, an
// empty image (a hidden bubble) or none.
std::unique_ptr<EffectProtocol> makeVideoCommentEffect(const EffectAttributes& attributes, const ImageRect& faceRect,
                                                       const VideoCommentAttributes& videoCommentAttributes,
                                                       const MediaSize& renderSize);

} // namespace corvane
