/*
 * Resamples a raster through a matrix that maps target pixels to source pixels, in one OpenCV call
 * when all sides are small enough and otherwise over a grid of tiles run in parallel. Each tile
 * works out which source rectangle it reads, halves itself until that rectangle is small enough,
 * and warps with a matrix rebased to the two rectangles' corners. Tiles write disjoint parts of
 * the target and only read the source, so they share no state that needs a lock.
 */
#include "platform/graphics/TiledWarp.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace corvane {
namespace {

constexpr int kSideLimit = 32000;
constexpr int kTileSide = 4096;
// A source coordinate beyond this is as good as outside any raster.
constexpr double kFarCoordinate = 1e9;

// The comparison is exact. A last row of (0, 0, 2) is affine in effect but takes the projective
// path, which does the division by 2.
bool isAffine(const cv::Matx33d& m) { return m(2, 0) == 0 && m(2, 1) == 0 && m(2, 2) == 1; }

bool fitsOneCall(const cv::Size& source, const cv::Size& target)
{
    return source.width < kSideLimit && source.height < kSideLimit && target.width < kSideLimit
        && target.height < kSideLimit;
}

void warpWhole(const cv::Mat& source, cv::Mat& target, const cv::Matx33d& m)
{
    // The matrix already runs from target to source; without WARP_INVERSE_MAP OpenCV would invert
    // it first.
    constexpr int flags = cv::INTER_LINEAR | cv::WARP_INVERSE_MAP;
    if (isAffine(m)) {
        const cv::Matx23d affine(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2));
        cv::warpAffine(source, target, affine, target.size(), flags, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    } else {
        cv::warpPerspective(source, target, m, target.size(), flags, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    }
}

cv::Matx33d translation(double dx, double dy) { return {1, 0, dx, 0, 1, dy, 0, 0, 1}; }

// The source pixels that the tile's pixels map into, with a margin for the bilinear neighbours;
// none when a corner maps through the horizon or out of reach.
std::optional<cv::Rect> sourceBounds(const cv::Matx33d& m, const cv::Rect& tile)
{
    // The bounds start inside out, so the first corner sets all four.
    double minX = kFarCoordinate, minY = kFarCoordinate, maxX = -kFarCoordinate, maxY = -kFarCoordinate;
    for (const auto& [cx, cy] : {std::pair{tile.x, tile.y}, std::pair{tile.x + tile.width - 1, tile.y},
                                 std::pair{tile.x, tile.y + tile.height - 1},
                                 std::pair{tile.x + tile.width - 1, tile.y + tile.height - 1}}) {
        // Corners are the outermost pixels, hence the - 1 above. The divisor p[2] is linear over
        // the tile, so if it is positive at the four corners it is positive throughout, and the
        // mapped corners enclose every mapped pixel.
        const cv::Vec3d p = m * cv::Vec3d(cx, cy, 1);
        // Written as a negated comparison so that a NaN is rejected too.
        if (!(p[2] > 1e-12)) return std::nullopt;
        const double x = p[0] / p[2], y = p[1] / p[2];
        if (!(std::abs(x) < kFarCoordinate && std::abs(y) < kFarCoordinate)) return std::nullopt;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // With x from 10.3 to 20.6, left is 8 and right is 24, so columns 8 to 23 are read.
    // Coordinates below 1e9 keep these values and the width within an int.
    const int left = static_cast<int>(std::floor(minX)) - 2, bottom = static_cast<int>(std::floor(minY)) - 2;
    const int right = static_cast<int>(std::ceil(maxX)) + 3, top = static_cast<int>(std::ceil(maxY)) + 3;
    return cv::Rect(left, bottom, right - left, top - bottom);
}

void warpTile(const cv::Mat& source, cv::Mat& target, const cv::Matx33d& m, const cv::Rect& tile)
{
    // A view of the target's own pixels. The target needs the source's type: otherwise OpenCV
    // allocates a new output and the result never reaches the target.
    cv::Mat out = target(tile);
    const auto bounds = sourceBounds(m, tile);
    const cv::Rect read = bounds ? (*bounds & cv::Rect(0, 0, source.cols, source.rows)) : cv::Rect();
    const bool readable = bounds && read.width < kSideLimit && read.height < kSideLimit;
    // Known bounds that miss the source altogether mean a clear tile, with nothing to split.
    if (bounds && read.empty()) {
        out.setTo(cv::Scalar::all(0));
        return;
    }
    if (!readable) {
        // A tile that maps onto too much of the source (or through the horizon) is split until
        // its parts map onto readable pieces; a single pixel that still cannot be read is clear.
        if (tile.width == 1 && tile.height == 1) {
            out.setTo(cv::Scalar::all(0));
            return;
        }
        const bool splitColumns = tile.width >= tile.height;
        // Halving the longer side leaves both parts non-empty, as that side is at least 2 here; a
        // width of 5 gives 2 and 3. The recursion therefore ends at single pixels.
        const int half = (splitColumns ? tile.width : tile.height) / 2;
        const cv::Rect first = splitColumns ? cv::Rect(tile.x, tile.y, half, tile.height)
                                            : cv::Rect(tile.x, tile.y, tile.width, half);
        const cv::Rect second = splitColumns ? cv::Rect(tile.x + half, tile.y, tile.width - half, tile.height)
                                             : cv::Rect(tile.x, tile.y + half, tile.width, tile.height - half);
        warpTile(source, target, m, first);
        warpTile(source, target, m, second);
        return;
    }
    // Read from right to left: tile pixel to target pixel, to source pixel, to pixel of the piece
    // read. Under the identity, a tile at x = 4096 reads from 4094, so its pixel 0 maps to 2.
    const cv::Matx33d local = translation(-read.x, -read.y) * m * translation(tile.x, tile.y);
    warpWhole(source(read), out, local);
}

} // namespace

void warpInto(const cv::Mat& source, cv::Mat& target, const cv::Matx33d& targetToSource)
{
    if (target.empty()) return;
    if (source.empty()) {
        target.setTo(cv::Scalar::all(0));
        return;
    }
    if (fitsOneCall(source.size(), target.size())) {
        warpWhole(source, target, targetToSource);
        return;
    }
    // The last column and row take what remains: a width of 10000 gives tiles of 4096, 4096 and
    // 1808.
    std::vector<cv::Rect> tiles;
    for (int y = 0; y < target.rows; y += kTileSide)
        for (int x = 0; x < target.cols; x += kTileSide)
            tiles.emplace_back(x, y, std::min(kTileSide, target.cols - x), std::min(kTileSide, target.rows - y));
    cv::parallel_for_(cv::Range(0, static_cast<int>(tiles.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) warpTile(source, target, targetToSource, tiles[i]);
    });
}

} // namespace corvane
