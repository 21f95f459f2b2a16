#pragma once

#include "platform/media/FFmpegHandles.h"

#include <optional>

struct AVStream;

namespace corvane {

// The clockwise turn (0, 90, 180 or 270 degrees) that shows a video stream's frames upright, as
// its display matrix says (a phone held upright records its frames on their side and says so
// there), or its older "rotate" tag. Turns that are no quarter turn, and mirrored matrices, are
// taken for the nearest quarter turn.
int displayRotation(const AVStream& stream);

// The frame turned clockwise by a quarter-turn multiple, in its own pixel format; none for a
// format whose planes cannot be turned as they are (a chroma plane subsampled in one direction
// only, bit-packed or hardware formats): such a frame is converted to RGBA first.
std::optional<ffmpeg::FramePtr> rotatedFrame(const AVFrame& frame, int clockwiseDegrees);

} // namespace corvane
