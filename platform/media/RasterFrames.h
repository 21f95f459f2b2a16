#pragma once

// Moving raster pixels into FFmpeg frames.

#include "platform/graphics/Raster.h"
#include "platform/media/FFmpegHandles.h"

namespace corvane {

// A frame with its own buffers, or null when they cannot be allocated.
ffmpeg::FramePtr makeFrame(AVPixelFormat format, int width, int height);

// The raster's pixels as straight (not premultiplied) RGBA, top row first, with the raster's
// top-left pixel at the frame's top-left corner. Frame pixels the raster does not reach are
// transparent. The frame must be RGBA and writable.
void copyStraightRgba(const Raster& raster, AVFrame& frame);

// The raster drawn over opaque black as RGBA, top row first. The frame may be larger than the
// raster: the last column and row are then repeated into the margin, so that padding to an
// encoder's size leaves no visible seam. The frame must be RGBA and writable.
void copyOverBlackPadded(const Raster& raster, AVFrame& frame);

// Repeats the last column and row of the top-left width × height region of an RGBA frame into
// the rest of the frame.
void repeatEdges(AVFrame& frame, int width, int height);

} // namespace corvane
