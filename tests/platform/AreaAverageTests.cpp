#include "platform/graphics/AreaAverage.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace corvane {
namespace {

// Premultiplied noise: every component at most its pixel's alpha.
cv::Mat premultipliedNoise(int width, int height, unsigned seed)
{
    cv::Mat image(height, width, CV_8UC4);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto& pixel = image.at<cv::Vec4b>(y, x);
            pixel[3] = static_cast<std::uint8_t>(random() % 256);
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(random() % (pixel[3] + 1u));
        }
    return image;
}

// The area average computed the plain way: every target pixel integrates the source over its
// rectangle.
cv::Vec4d referenceAverage(const cv::Mat& source, cv::Size target, int tx, int ty)
{
    const double sx = double(source.cols) / target.width, sy = double(source.rows) / target.height;
    cv::Vec4d sum(0, 0, 0, 0);
    for (int y = int(std::floor(ty * sy)); y < std::min(source.rows, int(std::ceil((ty + 1) * sy))); ++y)
        for (int x = int(std::floor(tx * sx)); x < std::min(source.cols, int(std::ceil((tx + 1) * sx))); ++x) {
            const double wy = std::min((ty + 1) * sy, y + 1.0) - std::max(ty * sy, double(y));
            const double wx = std::min((tx + 1) * sx, x + 1.0) - std::max(tx * sx, double(x));
            const auto& pixel = source.at<cv::Vec4b>(y, x);
            for (int c = 0; c < 4; ++c) sum[c] += wx * wy * pixel[c];
        }
    return sum / (sx * sy);
}

// Whole and fractional ratios, one side kept, a single row, and columns of more rows a target
// pixel than the 16-bit row sums hold at once.
TEST(AreaAverageTest, MatchesTheAreaIntegralWithinRounding)
{
    struct Case {
        cv::Size source;
        cv::Size target;
    };
    const Case cases[] = {
        {{8, 8}, {4, 4}},     {{7, 5}, {3, 2}},     {{1920, 1080}, {200, 113}}, {{37, 23}, {37, 10}},
        {{50, 1}, {7, 1}},    {{5, 5}, {5, 5}},     {{3, 900}, {2, 2}},         {{9, 601}, {1, 1}},
    };
    unsigned seed = 1;
    for (const auto& [sourceSize, targetSize] : cases) {
        const cv::Mat source = premultipliedNoise(sourceSize.width, sourceSize.height, seed++);
        cv::Mat target(targetSize, CV_8UC4);
        averageDown(source, target);
        int worst = 0;
        bool premultiplied = true;
        for (int y = 0; y < targetSize.height; ++y)
            for (int x = 0; x < targetSize.width; ++x) {
                const cv::Vec4d expected = referenceAverage(source, targetSize, x, y);
                const auto& pixel = target.at<cv::Vec4b>(y, x);
                for (int c = 0; c < 4; ++c) {
                    worst = std::max(worst, int(std::abs(pixel[c] - expected[c]) + 0.5));
                    premultiplied = premultiplied && (c == 3 || pixel[c] <= pixel[3]);
                }
            }
        EXPECT_LE(worst, 1) << sourceSize.width << "x" << sourceSize.height << " -> " << targetSize.width << "x" << targetSize.height;
        EXPECT_TRUE(premultiplied) << sourceSize.width << "x" << sourceSize.height << " -> " << targetSize.width << "x" << targetSize.height;
    }
}

// A picture of one colour stays exactly that colour, and a copy at the same size is exact.
TEST(AreaAverageTest, UniformPicturesAndSameSizeCopiesAreExact)
{
    const cv::Mat uniform(1080, 1920, CV_8UC4, cv::Scalar(10, 128, 200, 255));
    cv::Mat target(113, 200, CV_8UC4);
    averageDown(uniform, target);
    EXPECT_EQ(cv::norm(target, cv::Mat(113, 200, CV_8UC4, cv::Scalar(10, 128, 200, 255)), cv::NORM_INF), 0);

    const cv::Mat noise = premultipliedNoise(33, 17, 99);
    cv::Mat copy(17, 33, CV_8UC4);
    averageDown(noise, copy);
    EXPECT_EQ(cv::norm(copy, noise, cv::NORM_INF), 0);
}

} // namespace
} // namespace corvane
