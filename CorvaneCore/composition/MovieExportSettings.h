#pragma once

// How the export session of a recording is set up: its preset from the chosen output size, and
// the size an MPEG-4 export is expected to reach, which its video encoder aims at.

#include "commons/geometry/Size.h"
#include "platform/media/ExportPreset.h"
#include "platform/media/MediaSize.h"

#include <cstdint>
#include <optional>

namespace corvane {

// 1280 × 720 and 1920 × 1080 (exactly) choose their presets; every other size, the zero size of
// "Auto" included, the highest quality.
ExportPreset exportSessionPreset(wren::Size size);

// The expected length in bytes of an MPEG-4 export of `duration` seconds at `frameRate` frames a
// second and the render size: 5 megabits a second for a 720-pixel shorter side at 30 frames a
// second, growing with the square of the shorter side and by 1.5 for every doubling of the frame
// rate, over the whole duration in whole megabits. None when a figure is not finite, the frame
// rate is not positive or the duration is negative, or the length does not fit 64 bits.
std::optional<std::int64_t> estimatedMPEG4FileLength(double duration, double frameRate, MediaSize renderSize);

// The video bit rate (bits per second) that spreads a file length over the duration: what the
// encoder aims at so that the file comes out near that length, without cutting the movie. None
// without a length (or one of no bits), or for a duration that is not a positive number.
std::optional<std::int64_t> videoBitRateTarget(std::optional<std::int64_t> fileLength, double duration);

} // namespace corvane
