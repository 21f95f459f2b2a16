/*
 * Computes the colour of one point at a time for backgrounds, blur, borders and crops. Colours are
 * premultiplied, so a coverage can scale the four channels alike. Borders and crops share a path:
 * the signed distance to a shape placed in the image's extent becomes a coverage from 0 to 1,
 * which scales the border colour or the sampled image. No state is kept between points.
 */
#include "CorvaneCore/imaging/BuiltInKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;

struct Vec2 {
    float x;
    float y;
};

Vec2 point(const ImagePoint& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

float saturate(float v)
{
    return std::clamp(v, 0.0F, 1.0F);
}

// The position of the point across the rectangle, 0...1 on each axis.
Vec2 normalized(const KernelVector4& rect, const ImagePoint& dest)
{
    const Vec2 p = point(dest);
    // A side of 0 gives position 0 instead of a division by zero.
    return {rect.z > 0 ? (p.x - rect.x) / rect.z : 0.0F, rect.w > 0 ? (p.y - rect.y) / rect.w : 0.0F};
}

KernelColor premultiplied(const RgbaColor& c)
{
    const auto a = static_cast<float>(c.alpha);
    return {static_cast<float>(c.red) * a, static_cast<float>(c.green) * a, static_cast<float>(c.blue) * a, a};
}

KernelColor scaled(const KernelColor& c, float factor)
{
    return {c.red * factor, c.green * factor, c.blue * factor, c.alpha * factor};
}

// The source over the destination, both premultiplied.
KernelColor over(const KernelColor& source, const KernelColor& destination)
{
    // A source with alpha 0.25 lets 0.75 of the destination through; an opaque one replaces it.
    // The source is not multiplied by its alpha again, as it already has been.
    const float keep = 1.0F - source.alpha;
    return {source.red + destination.red * keep, source.green + destination.green * keep,
            source.blue + destination.blue * keep, source.alpha + destination.alpha * keep};
}

// Signed distances to the edges of shapes: negative inside, positive outside.
float rectangleDistance(const ImageRect& rect, const Vec2& p, float cornerRadius)
{
    const auto halfWidth = static_cast<float>(rect.width / 2);
    const auto halfHeight = static_cast<float>(rect.height / 2);
    const auto centreX = static_cast<float>(rect.x + rect.width / 2);
    const auto centreY = static_cast<float>(rect.y + rect.height / 2);
    // The radius is held to half the shorter side: 50 on a 40 by 20 rectangle becomes 10. A larger
    // one would make the inner rectangle below negative.
    const float r = std::clamp(cornerRadius, 0.0F, std::min(halfWidth, halfHeight));
    // Measures from an inner rectangle that is smaller by the radius on each side; taking the
    // radius off again at the end rounds the corners.
    const float qx = std::abs(p.x - centreX) - (halfWidth - r);
    const float qy = std::abs(p.y - centreY) - (halfHeight - r);
    const float outside = std::hypot(std::max(qx, 0.0F), std::max(qy, 0.0F));
    // For a 100 by 40 rectangle at the origin with radius 10, the point (50, 38) has qx -40 and qy
    // 8, so the result is 8 - 10 = -2: two units inside the top edge. At the centre the first term
    // is 0 and the second -10, giving -20.
    return outside + std::min(std::max(qx, qy), 0.0F) - r;
}

float circleDistance(const ImageRect& rect, const Vec2& p, float radius)
{
    const auto centreX = static_cast<float>(rect.x + rect.width / 2);
    const auto centreY = static_cast<float>(rect.y + rect.height / 2);
    return std::hypot(p.x - centreX, p.y - centreY) - radius;
}

// The part of a pixel inside the shape, from the distance of its centre.
float insideCoverage(float distance)
{
    // A centre right on the edge gives 0.5; half a pixel inward gives 1 and half a pixel outward
    // 0. The edge is thus softened over one pixel.
    return saturate(0.5F - distance);
}

// The part of a pixel in the band of the width along the inner edge of the shape.
float borderCoverage(float distance, float width)
{
    // Takes the shape shrunk by the width away from the whole shape. With width 3, a distance of
    // -1.5 gives 1 - 0 = 1, and -4 gives 1 - 1 = 0. A width of 0 or less leaves no band.
    return saturate(insideCoverage(distance) - insideCoverage(distance + width));
}

KernelColor border(const KernelSampler& image, const RgbaColor& color, float coverage, const ImagePoint& dest)
{
    return over(scaled(premultiplied(color), coverage), image.sample(dest));
}

} // namespace

KernelVector4 KernelVector4::of(const ImageRect& rect)
{
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

KernelColor colorsBandsKernel(const KernelVector4& extend, float time, const ImagePoint& dest)
{
    const Vec2 uv = normalized(extend, dest);
    // Three colour cycles fit across the width and one and a half up the height. A quarter cycle
    // passes per second, so the picture repeats every 4 seconds.
    const float phase = (uv.x + 0.5F * uv.y) * 3.0F - time * 0.25F;
    const auto channel = [&](float offset) { return 0.5F + 0.5F * std::cos(kTwoPi * (phase + offset)); };
    // The channels lie a third of a cycle apart, so red, green and blue peak in turn.
    return {channel(0.0F), channel(1.0F / 3.0F), channel(2.0F / 3.0F), 1.0F};
}

KernelColor simpleWavesKernel(const KernelVector4& extend, float time, const ImagePoint& dest)
{
    const Vec2 uv = normalized(extend, dest);
    // The sky: light blue at the top, paler towards the horizon.
    KernelColor color{0.75F - 0.25F * uv.y, 0.88F - 0.13F * uv.y, 1.0F, 1.0F};
    // Waves from the back (highest) to the front (lowest), each darker than the one behind it.
    for (int layer = 2; layer >= 0; --layer) {
        const auto k = static_cast<float>(layer);
        // Heights are fractions of the rectangle: the back layer swings around 0.65 and the front
        // one around 0.25, each by 0.06. The back layer also has more waves and moves faster.
        const float crest = 0.25F + 0.2F * k + 0.06F * std::sin(kTwoPi * uv.x * (k + 1.5F) + time * (1.0F + 0.5F * k));
        // Multiplying by the height turns the fraction into pixels, so the crest gets a soft edge
        // one pixel high at any size.
        const float coverage = saturate((crest - uv.y) * extend.w + 0.5F);
        const KernelColor water{0.05F + 0.1F * k, 0.25F + 0.15F * k, 0.45F + 0.15F * k, 1.0F};
        color = over(scaled(water, coverage), color);
    }
    return color;
}

KernelColor simpleGaussianBlurKernel(const KernelSampler& image, double blurValue, const ImagePoint& dest)
{
    // Written as a negation so that NaN also returns the plain sample.
    if (!(blurValue > 0)) return image.sample(dest);
    // The cap holds the reach to 30000, which keeps the conversion to int in range even for an
    // infinite blur value.
    const auto sigma = static_cast<float>(std::min(blurValue, 10000.0));
    // Beyond three sigmas the weights are about 0.01 or less and are left out. A blur value of 10
    // gives reach 30 and step 5, thus 13 samples per axis.
    const int reach = static_cast<int>(std::ceil(3.0F * sigma));
    // At most 13 samples along each axis, spread over the reach.
    const int step = std::max(1, (reach + 5) / 6);
    KernelColor sum;
    float total = 0;
    // Starting at a multiple of the step keeps the samples symmetric and includes the point
    // itself: reach 7 with step 2 runs from -6 to 6.
    for (int dy = -(reach / step) * step; dy <= reach; dy += step) {
        for (int dx = -(reach / step) * step; dx <= reach; dx += step) {
            const auto fx = static_cast<float>(dx);
            const auto fy = static_cast<float>(dy);
            const float weight = std::exp(-(fx * fx + fy * fy) / (2.0F * sigma * sigma));
            const KernelColor s = image.sample(dest.x + dx, dest.y + dy);
            sum = {sum.red + s.red * weight, sum.green + s.green * weight, sum.blue + s.blue * weight,
                   sum.alpha + s.alpha * weight};
            total += weight;
        }
    }
    // Dividing by the summed weights keeps the brightness. The total is at least 1, the weight of
    // the centre sample.
    return scaled(sum, 1.0F / total);
}

KernelColor rectangleBorderKernel(const KernelSampler& image, const RgbaColor& color, float width,
                                  const ImagePoint& dest)
{
    // Radius 0 gives square corners.
    const float distance = rectangleDistance(image.extent(), point(dest), 0.0F);
    return border(image, color, borderCoverage(distance, width), dest);
}

KernelColor circleBorderKernel(const KernelSampler& image, const RgbaColor& color, float width, float radius,
                               const ImagePoint& dest)
{
    // The circle is centred in the image's extent, but its radius is taken as given and not
    // limited to that extent.
    const float distance = circleDistance(image.extent(), point(dest), radius);
    return border(image, color, borderCoverage(distance, width), dest);
}

KernelColor roundedRectangleBorderKernel(const KernelSampler& image, const RgbaColor& color, float width,
                                         float cornerRadius, const ImagePoint& dest)
{
    const float distance = rectangleDistance(image.extent(), point(dest), cornerRadius);
    return border(image, color, borderCoverage(distance, width), dest);
}

KernelColor cropCircleKernel(const KernelSampler& image, float radius, const ImagePoint& dest)
{
    // Alpha is scaled along with the colours, so points outside the circle become fully
    // transparent and not black.
    return scaled(image.sample(dest), insideCoverage(circleDistance(image.extent(), point(dest), radius)));
}

KernelColor cropRoundedRectangleKernel(const KernelSampler& image, float cornerRadius, const ImagePoint& dest)
{
    return scaled(image.sample(dest), insideCoverage(rectangleDistance(image.extent(), point(dest), cornerRadius)));
}

} // namespace corvane
