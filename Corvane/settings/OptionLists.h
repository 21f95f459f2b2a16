#pragma once

#include "Corvane/settings/ControlSize.h"
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"
#include "CorvaneCore/model/values/Position.h"

#include <vector>

namespace corvane {

// The choices that the settings panels offer in a fixed order. Some settings store an index into
// one of these lists (logo and video-comment position, video-comment border type), so the order
// is part of the stored format. Each list is made on first use (safe from any thread) and never
// changes.

// The nine positions in declaration order: top row, bottom row, middle row.
const std::vector<Position>& allPositions();
// color, gradient, image, dynamic.
const std::vector<BackgroundAttributes::BackgroundType>& backgroundTypes();
// circle, square: the rectangle and custom borders are not offered.
const std::vector<VideoCommentAttributes::BorderType>& videoCommentBorderTypes();
// simplewaves, colorsbands, custom.
const std::vector<DynamicAttributes::DynamicType>& dynamicBackgroundTypes();
// Frames per second offered for animated snapshots: 5, 10, 15, 24, 25, 30, 60, 120.
const std::vector<int>& animationFrameRates();

// The size of the switch and slider rows of the settings panels: small.
ControlSize settingsControlSize();

// The entry of dynamicBackgroundTypes() with the same raw value as the type; simplewaves when
// none has it.
DynamicAttributes::DynamicType dynamicBackgroundType(DynamicAttributes::DynamicType matching);

} // namespace corvane
