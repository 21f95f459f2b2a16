#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/matx.hpp>

namespace corvane {

// Resamples the source into the target (bilinear, clear outside the source) through the map from
// target pixel coordinates to source pixel coordinates; the map is affine when its last row is
// (0, 0, 1), else projective. OpenCV's remapping keeps coordinates in 16 bits, so no single call
// may see a side of 32,767 pixels or more: larger warps go tile by tile, each tile reading only
// the part of the source it maps from.
void warpInto(const cv::Mat& source, cv::Mat& target, const cv::Matx33d& targetToSource);

} // namespace corvane
