#pragma once

#include <opencv2/core/mat.hpp>

namespace corvane {

// Shrinks the source into the target: each target pixel is the mean of the source area it
// covers, pixels covered in part weighted by the part (the area filter of OpenCV's INTER_AREA).
// Both are CV_8UC4 of distinct memory, the target no wider and no taller than the source and
// not empty. Premultiplied pixels stay premultiplied. Target rows are made on several threads,
// split by the source rows they read: OpenCV's own area resize splits by target pixels, so a
// large picture shrunk to a small one runs on one thread.
void averageDown(const cv::Mat& source, cv::Mat& target);

} // namespace corvane
