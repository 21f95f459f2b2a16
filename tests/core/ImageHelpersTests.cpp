/*
 * Checks the image helpers for shapes, blending, geometry, colour and text. Small images of solid
 * colours go through one helper at a time, and the result is judged by its extent and by single
 * rendered pixels picked away from edges, where resampling or smoothing cannot change them.
 * Expected values are worked out by hand. Empty and infinite images are tried as well, since
 * several helpers have no extent to work from there.
 */
#include "CorvaneCore/imaging/ImageHelpers.h"

#include "tests/core/GraphicsImagePixel.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <numbers>

namespace corvane {
namespace {

constexpr RgbaColor kHelperRed{1, 0, 0, 1};
constexpr RgbaColor kHelperBlue{0, 0, 1, 1};

// A constant colour has no bounds; the crop gives it the finite extent that the helpers and the
// rendering need.
GraphicsImage solid(const RgbaColor& color, const ImageRect& rect)
{
    return GraphicsImage::constantColor(color).cropped(rect);
}


// Left half red, right half green, so that moves and stretches show.
GraphicsImage halves(const ImageRect& rect)
{
    // Green fills the whole rectangle and red covers its left half, so there can be no gap where
    // the two meet.
    const ImageRect left{rect.x, rect.y, rect.width / 2, rect.height};
    return solid(kHelperRed, left).compositedOver(solid(RgbaColor{0, 1, 0, 1}, rect));
}

TEST(ImageHelpers, RoundedRectangleFillsItsExtentButTheCorners)
{
    const GraphicsImage image = roundedRectangle({10, 20, 100, 50}, kHelperRed, 10);
    EXPECT_EQ(image.extent(), (ImageRect{10, 20, 100, 50}));
    EXPECT_EQ(pixelAt(image, 60, 45), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image, 10, 45), (Rgba8{255, 0, 0, 255}));
    // The bounds on alpha leave room for smoothed edges. The far corner pixel is (10 + 100 - 1, 20
    // + 50 - 1) = (109, 69).
    EXPECT_LT(pixelAt(image, 10, 20).a, 32);
    EXPECT_LT(pixelAt(image, 109, 69).a, 32);
}

TEST(ImageHelpers, BlendShowsTheImageWhereTheMaskIsOpaque)
{
    const ImageRect rect{0, 0, 10, 10};
    const GraphicsImage mask = solid(RgbaColor{1, 1, 1, 1}, {0, 0, 5, 10});
    // The three extents differ on purpose: the mask ends at x = 5, the red image at 10 and the
    // blue one at 20. At x = 7 there is red but no mask, so blue shows; at 15 only blue is left.
    const GraphicsImage image = blended(solid(kHelperRed, rect), solid(kHelperBlue, {0, 0, 20, 10}), mask);
    EXPECT_EQ(image.extent(), (ImageRect{0, 0, 20, 10}));
    EXPECT_EQ(pixelAt(image, 2, 5), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image, 7, 5), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(image, 15, 5), (Rgba8{0, 0, 255, 255}));
}

TEST(ImageHelpers, MultipliedAlphaHalvesEveryPixel)
{
    Raster raster(PixelRect{0, 0, 3, 1});
    raster.setPixel(0, 0, {200, 100, 50, 255});
    raster.setPixel(1, 0, {60, 0, 30, 120});
    // Only the alpha of the colour counts; its black does not darken the image. Pixels are
    // premultiplied, so colour and alpha shrink together: 200 becomes 100 and 255 becomes 127.5,
    // rounded to 128. The third pixel was never set and stays clear.
    const GraphicsImage image = multipliedAlpha(GraphicsImage::fromRaster(raster), {0, 0, 0, 0.5});
    EXPECT_EQ(image.extent(), (ImageRect{0, 0, 3, 1}));
    const Raster pixels = *image.render();
    EXPECT_EQ(pixels.pixel(0, 0), (Rgba8{100, 50, 25, 128}));
    EXPECT_EQ(pixels.pixel(1, 0), (Rgba8{30, 0, 15, 60}));
    EXPECT_EQ(pixels.pixel(2, 0), Rgba8{});
}

TEST(ImageHelpers, GeometryHelpersGiveTheExtentsOfTheirOperations)
{
    const GraphicsImage image = halves({0, 0, 100, 100});
    // The corners go round the quad from the one that takes the upper left. The extent is their
    // bounding box: x from 0 to 100, y from 0 to 90.
    const GraphicsImage quad = perspectiveTransformed(image, {10, 90}, {90, 80}, {100, 0}, {0, 10});
    EXPECT_EQ(quad.extent(), (ImageRect{0, 0, 100, 90}));
    EXPECT_EQ(pixelAt(quad, 20, 40), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(quad, 80, 40), (Rgba8{0, 255, 0, 255}));

    const GraphicsImage unturned = perspectiveRotated(image, 28, 0, 0, 0);
    EXPECT_EQ(unturned.extent(), (ImageRect{0, 0, 100, 100}));
    const GraphicsImage turned = perspectiveRotated(image, 28, 0, 0, std::numbers::pi / 6);
    EXPECT_NE(turned.extent(), unturned.extent());

    // The second factor stretches the width only: 100 * 0.5 * 2 = 100 wide and 100 * 0.5 = 50
    // high.
    const GraphicsImage scaled = lanczosScaled(image, 0.5, 2);
    EXPECT_EQ(scaled.extent(), (ImageRect{0, 0, 100, 50}));
    EXPECT_EQ(pixelAt(scaled, 10, 25), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(scaled, 90, 25), (Rgba8{0, 255, 0, 255}));

    const GraphicsImage blurred = gaussianBlurred(image, 4);
    // The blur reaches three times its radius of 4 beyond each side, so the extent starts at -12
    // and is 100 + 24 = 124 wide.
    EXPECT_EQ(blurred.extent(), (ImageRect{-12, -12, 124, 124}));
    EXPECT_EQ(pixelAt(blurred, 25, 50), (Rgba8{255, 0, 0, 255}));
    // The centre of this pixel lies 0.5 outside the edge, which is 0.125 of the radius. A Gaussian
    // leaves about 45 % of the alpha there, close to 115 of 255.
    EXPECT_NEAR(pixelAt(blurred, -1, 50).a, 115, 12); // just outside the edge
}

TEST(ImageHelpers, FittedScalesTheExtentOntoTheTarget)
{
    const struct {
        ImageRect source;
        ImageRect target;
        bool keepAspectRatio;
        ImageRect result;
    } cases[] = {
        {{0, 0, 200, 100}, {0, 0, 100, 100}, true, {0, 25, 100, 50}},
        {{0, 0, 200, 100}, {0, 0, 100, 100}, false, {0, 0, 100, 100}},
        {{50, 50, 200, 100}, {10, 10, 300, 300}, true, {10, 85, 300, 150}},
        {{0, 0, 100, 200}, {0, 0, 100, 100}, true, {25, 0, 50, 100}},
    };
    for (const auto& c : cases) {
        const GraphicsImage image = fitted(halves(c.source), c.target, c.keepAspectRatio);
        EXPECT_EQ(image.extent(), c.result) << c.source.width << " x " << c.source.height;
    }

    const GraphicsImage stretched = fitted(halves({0, 0, 200, 100}), {0, 0, 100, 100}, false);
    EXPECT_EQ(pixelAt(stretched, 10, 90), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(stretched, 90, 10), (Rgba8{0, 255, 0, 255}));

    // A target without area, or an image without one, gives an empty image and no division by
    // zero.
    EXPECT_TRUE(fitted(halves({0, 0, 200, 100}), {0, 0, 0, 100}, true).isEmpty());
    EXPECT_TRUE(fitted(GraphicsImage(), {0, 0, 100, 100}, true).isEmpty());
    // No finite extent to scale from: the image stays as it is.
    EXPECT_TRUE(fitted(GraphicsImage::constantColor(kHelperRed), {0, 0, 100, 100}, true).isInfinite());
}

TEST(ImageHelpers, AspectFitRectCentresTheLargestRectangleOfTheRatio)
{
    // The result is not rounded to whole pixels: 100 x 75 leaves 25 over, hence 12.5 on each side.
    // A ratio with a zero side has no rectangle.
    EXPECT_EQ(aspectFitRect(4, 3, {0, 0, 100, 100}), (ImageRect{0, 12.5, 100, 75}));
    EXPECT_EQ(aspectFitRect(1, 2, {10, 0, 100, 100}), (ImageRect{35, 0, 50, 100}));
    EXPECT_TRUE(aspectFitRect(0, 3, {0, 0, 100, 100}).isEmpty());
}

TEST(ImageHelpers, RoundedCornersKeepTheExtentAndClearTheCorners)
{
    const GraphicsImage source = solid(kHelperBlue, {10, 10, 80, 60});
    // The first pair has a radius of zero, so the extra value must round the corners by itself.
    for (const auto& [radius, extra] : {std::pair{0.0, 20.0}, std::pair{10.0, 10.0}}) {
        const GraphicsImage rounded = withRoundedCorners(source, radius, extra);
        EXPECT_EQ(rounded.extent(), (ImageRect{10, 10, 80, 60}));
        EXPECT_EQ(pixelAt(rounded, 10, 10), Rgba8{});
        EXPECT_EQ(pixelAt(rounded, 89, 69), Rgba8{});
        EXPECT_EQ(pixelAt(rounded, 10, 40), (Rgba8{0, 0, 255, 255}));
        EXPECT_EQ(pixelAt(rounded, 50, 40), (Rgba8{0, 0, 255, 255}));
    }
    // An infinite image has no corners and comes back uncut.
    EXPECT_TRUE(withRoundedCorners(GraphicsImage::constantColor(kHelperBlue), 10, 0).isInfinite());
    const GraphicsImage square = withRoundedCorners(source, 0, 0);
    const Raster squarePixels = *square.render(), sourcePixels = *source.render();
    // The bounds are compared first because the norm needs matrices of equal size. A largest
    // difference of 0 then means that without any rounding no pixel is changed.
    EXPECT_EQ(squarePixels.bounds(), sourcePixels.bounds());
    EXPECT_EQ(cv::norm(squarePixels.mat(), sourcePixels.mat(), cv::NORM_INF), 0);
}

TEST(ImageHelpers, ColorControlsLeaveWhatIsNotGivenAtItsDefault)
{
    const GraphicsImage grey = solid({0.5, 0.5, 0.5, 1}, {0, 0, 4, 4});
    const GraphicsImage orange = solid({1, 0.5, 0, 1}, {0, 0, 4, 4});
    // Brightness is added, 0.5 + 0.2 = 0.7 or 179. Without saturation, orange turns into its
    // weighted luminance, 0.2126 + 0.7152 * 0.5 = 0.57 or 145, not the plain mean of 128. Contrast
    // spreads around 0.5 after brightness: (0.6 - 0.5) * 2 + 0.5 = 0.7; in the other order it
    // would be 0.6.
    const struct {
        GraphicsImage image;
        std::optional<double> saturation, brightness, contrast;
        Rgba8 pixel;
    } cases[] = {
        {orange, std::nullopt, std::nullopt, std::nullopt, {255, 128, 0, 255}},
        {grey, std::nullopt, 0.2, std::nullopt, {179, 179, 179, 255}},
        {orange, 0.0, std::nullopt, std::nullopt, {145, 145, 145, 255}},
        {grey, std::nullopt, 0.1, 2.0, {179, 179, 179, 255}},
    };
    for (const auto& c : cases) {
        const Rgba8 pixel = pixelAt(colorControls(c.image, c.saturation, c.brightness, c.contrast), 1, 1);
        EXPECT_NEAR(pixel.r, c.pixel.r, 1);
        EXPECT_NEAR(pixel.g, c.pixel.g, 1);
        EXPECT_NEAR(pixel.b, c.pixel.b, 1);
        EXPECT_EQ(pixel.a, c.pixel.a);
    }
}

TEST(ImageHelpers, TextImageStartsAtTheOriginWithItsPadding)
{
    AttributedText text;
    text.string = QStringLiteral("Hi");
    text.font.setPixelSize(20);
    const GraphicsImage plain = attributedTextImage(text, 1, 0);
    const GraphicsImage padded = attributedTextImage(text, 2, 5);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(padded.extent().x, 0);
    EXPECT_EQ(padded.extent().y, 0);
    // The scale applies to the text and not to the padding, which adds 5 on each side, 10 in all.
    // The tolerance covers glyph sizes that do not double exactly.
    EXPECT_NEAR(padded.extent().width, 2 * plain.extent().width + 10, 2);
    EXPECT_NEAR(padded.extent().height, 2 * plain.extent().height + 10, 2);
    EXPECT_EQ(pixelAt(padded, 2, 2), Rgba8{});
    const Raster pixels = *padded.render();
    int inked = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) inked += pixels.pixel(x, y).a > 128;
    // Counts pixels more than half opaque, which shows that glyphs were drawn without depending on
    // the font's shapes.
    EXPECT_GT(inked, 20);
    // Padding alone makes no image: without text the result is empty and not a clear 8 x 8 square.
    EXPECT_TRUE(attributedTextImage(AttributedText{}, 1, 4).isEmpty());
}

} // namespace
} // namespace corvane
