#pragma once

#include "platform/media/MediaSize.h"

#include <QSize>

namespace corvane {

// The size class of an export session's video.
enum class ExportPreset {
    preset1280x720,  // fits 1280 × 720 (720 × 1280 for a portrait video)
    preset1920x1080, // fits 1920 × 1080 (1080 × 1920 for a portrait video)
    highestQuality,  // the render size
};

// The size of the exported video for a render size: the render size scaled down, keeping its
// aspect ratio, until it fits the preset's box turned the way the video is; never scaled up.
// Both sides are even (H.264 in 4:2:0 needs them), rounded down and at least 2. Empty for a render
// size without area.
QSize exportVideoSize(ExportPreset preset, MediaSize renderSize);

} // namespace corvane
