/*
 * Draws annotations on a small canvas and compares their frames, single pixels and whole pictures
 * with what is expected. An annotation's values are fractions of the canvas; they become a frame
 * with room for the stroke, AnnotationsCIEngine makes one picture per annotation, and its
 * composite puts each picture at its place. AnnotationsCGEngine draws the whole list into a single
 * bitmap instead. Finished pictures can be kept in a cache that outlives the engines and is shared
 * between threads, so tests that depend on its contents clear it first. An entry is found by the
 * annotation's look together with the canvas.
 */
#include "CorvaneCore/imaging/AnnotationsCGEngine.h"
#include "CorvaneCore/imaging/AnnotationsCIEngine.h"
#include "CorvaneCore/imaging/AnnotationsEngine.h"
#include "CorvaneCore/imaging/AnnotationsImagesCache.h"
#include "CorvaneCore/imaging/AnnotationsStubEngines.h"
#include "tests/support/GoldenImage.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include <limits>

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// Sample points and expected frames throughout are worked out for this size: a fraction of 0.1 is
// 20 pixels across but 10 pixels up.
const ImageRect kCanvas{0, 0, 200, 100};
const Rgba8 kRedPixel{255, 0, 0, 255};
const Rgba8 kBluePixel{0, 0, 255, 255};
const Rgba8 kClearPixel{0, 0, 0, 0};

// The fill is red and the stroke blue unless given otherwise, so a sampled pixel tells at once
// which of the two covered it. For a line only the stroke colour shows.
AnnotationAttributes annotation(AnnotationType type, std::vector<double> values, double strokeWidth = 4,
                                const char* fill = "#FF0000", const char* stroke = "#0000FF")
{
    AnnotationAttributes a;
    a.type = type;
    a.values = std::move(values);
    a.color = Color::hex(fill);
    a.borderAttributes.color = Color::hex(stroke);
    a.borderAttributes.width = strokeWidth;
    return a;
}

// Fill and stroke both have zero alpha by default, which leaves bare text without a box. The
// stroke width is 2, so a visible box reaches 1 pixel beyond the text frame on each side.
AnnotationAttributes textAnnotation(std::string text, double x, double y, const char* fill = "#00000000",
                                    const char* stroke = "#00000000")
{
    AnnotationAttributes a = annotation(AnnotationType::text, {x, y}, 2, fill, stroke);
    a.text = std::move(text);
    a.font.name = "DejaVu Sans";
    a.font.size = 20;
    a.font.color = Color::hex("#FFFFFF");
    return a;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns a Raster. After a failure the caller goes on with an empty raster.
Raster rendered(const GraphicsImage& image)
{
    auto raster = image.render();
    EXPECT_TRUE(raster.has_value());
    return raster ? *raster : Raster();
}

// The composite of one annotation on the 200 × 100 canvas.
Raster composite(const AnnotationAttributes& a, const ImageRect& canvas = kCanvas)
{
    // The result is dereferenced unchecked, which relies on this engine returning an image, if an
    // empty one, even when there is nothing to draw.
    return rendered(*AnnotationsCIEngine({a}, canvas).outputImage());
}

// The tolerance holds for each channel by itself, so a pixel that is off by 2 in all four channels
// still passes.
bool near(const Rgba8& a, const Rgba8& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
        && std::abs(a.a - b.a) <= tolerance;
}

std::string show(const Rgba8& p)
{
    return "rgba(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", "
        + std::to_string(p.a) + ")";
}

struct Sample {
    int x;
    int y;
    Rgba8 expected;
};

struct KindCase {
    // Serves twice: with its hyphens in the name of the golden picture, and without them in the
    // name of the test. Renaming a case therefore also changes which golden picture it is compared
    // with.
    const char* name;
    AnnotationAttributes annotation;
    std::optional<ImageRect> frame; // none where it depends on the font
    std::vector<Sample> samples; // canvas coordinates, y upward
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnnotationKinds : public ::testing::TestWithParam<KindCase> {
protected:
    // The cache lives longer than a single test, so it is emptied here to keep a picture left by
    // an earlier case from standing in for the one under test.
    void SetUp() override { annotationImageCacheClear(); }
};

// Each kind drawn through the per-annotation picture and the composite: its frame (with room
// for the stroke), the colours inside, on the stroke and just outside, and a reviewed picture.
TEST_P(AnnotationKinds, FrameSamplesAndGolden)
{
    const KindCase& c = GetParam();
    AnnotationsCIEngine engine({c.annotation}, kCanvas);
    const ImageRect frame = AnnotationsCGEngine({c.annotation}, kCanvas).frame(c.annotation);
    // The text case lists no frame, so for it only the picture's size against the computed frame
    // is checked.
    if (c.frame) {
        EXPECT_EQ(frame, *c.frame);
    }

    const auto picture = engine.image(c.annotation);
    ASSERT_TRUE(picture.has_value());
    // The picture starts at (0, 0) wherever the annotation lies. Its place is added only in the
    // composite, and that is what lets moved shapes share one picture.
    EXPECT_EQ(picture->extent(), (ImageRect{0, 0, frame.width, frame.height}));

    const Raster pixels = composite(c.annotation);
    for (const Sample& s : c.samples)
        EXPECT_TRUE(near(pixels.pixel(s.x, s.y), s.expected))
            << c.name << " at (" << s.x << ", " << s.y << "): " << show(pixels.pixel(s.x, s.y));

    // The whole canvas, so that the picture's place is part of what is compared.
    const GraphicsImage onCanvas = engine.outputImage()->compositedOver(
        GraphicsImage::constantColor({1, 1, 1, 1}).cropped(kCanvas));
    EXPECT_TRUE(matchesGolden(onCanvas, std::string("annotation-") + c.name));
}

// Frames grow by half the stroke width on each side, at the ends of lines too. The vertical line
// runs from (100, 10) to (100, 90) with a stroke of 6, so its frame starts at (97, 7) and measures
// 6 by 86. The stroke itself stops at the end points: (19, 50) is inside the frame of the
// horizontal line, whose left end is at x = 20, and stays clear.
INSTANTIATE_TEST_SUITE_P(
    Annotations, AnnotationKinds,
    ::testing::Values(
        // Origin (20, 20), size 100 × 40, a 4-pixel stroke centred on the outline.
        KindCase{"rectangle",
                 annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5, 0.4}),
                 ImageRect{18, 18, 104, 44},
                 {{70, 40, kRedPixel}, {19, 40, kBluePixel}, {70, 61, kBluePixel}, {16, 40, kClearPixel},
                  {70, 63, kClearPixel}}},
        KindCase{"ellipse",
                 annotation(AnnotationType::ellipse, {0.1, 0.2, 0.5, 0.4}),
                 ImageRect{18, 18, 104, 44},
                 {{70, 40, kRedPixel}, {19, 40, kBluePixel}, {70, 61, kBluePixel}, {24, 24, kClearPixel}}},
        // A horizontal line: without room for the stroke its frame had no height.
        KindCase{"line-horizontal",
                 annotation(AnnotationType::line, {0.1, 0.5, 0.9, 0.5}),
                 ImageRect{18, 48, 164, 4},
                 {{100, 48, kBluePixel}, {100, 51, kBluePixel}, {100, 53, kClearPixel}, {19, 50, kClearPixel}}},
        KindCase{"line-vertical",
                 annotation(AnnotationType::line, {0.5, 0.1, 0.5, 0.9}, 6),
                 ImageRect{97, 7, 6, 86},
                 {{97, 50, kBluePixel}, {102, 50, kBluePixel}, {104, 50, kClearPixel}}},
        KindCase{"line-diagonal",
                 annotation(AnnotationType::line, {0.1, 0.1, 0.9, 0.9}),
                 ImageRect{18, 8, 164, 84},
                 {{100, 50, kBluePixel}, {100, 80, kClearPixel}}},
        // A filled and stroked box exactly the size of the text.
        KindCase{"text-box",
                 textAnnotation("Hello", 0.1, 0.3, "#FF0000", "#0000FF"),
                 std::nullopt,
                 {{21, 31, kRedPixel}}}),
    [](const ::testing::TestParamInfo<KindCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // hyphens have to go. Names that differ only in hyphens would collide.
        std::string name = param.param.name;
        std::erase(name, '-');
        return name;
    });

// The text frame depends on the font, so it is computed rather than listed.
TEST(AnnotationText, BoxIsTheTextFrameWithRoomForTheStroke)
{
    const AnnotationAttributes boxed = textAnnotation("Hello", 0.1, 0.3, "#FF0000", "#0000FF");
    const auto text = AnnotationsEngine::attributedString(boxed.text, boxed.font);
    ASSERT_TRUE(text.has_value());
    // The point is the annotation's position in pixels: 0.1 * 200 = 20 and 0.3 * 100 = 30.
    const ImageRect textRect = AnnotationsEngine::textFrame(*text, {20, 30});
    EXPECT_GT(textRect.width, 40);
    EXPECT_GT(textRect.height, 18);

    const ImageRect f = AnnotationsCGEngine({boxed}, kCanvas).frame(boxed);
    // The stroke is 2 wide and its outer half takes 1 pixel, so the near edges lie at 20 - 1 and
    // 30 - 1. The far edges depend on the font and are rounded up to whole pixels.
    EXPECT_EQ(f.minX(), 19);
    EXPECT_EQ(f.minY(), 29);
    EXPECT_EQ(f.maxX(), std::ceil(textRect.maxX() + 1));
    EXPECT_EQ(f.maxY(), std::ceil(textRect.maxY() + 1));

    // The text is drawn from the top of the box: white glyph pixels in the upper part.
    const Raster pixels = composite(boxed);
    // Glyph positions vary with the font, so one nearly white pixel anywhere in the text frame is
    // enough. The fill is red and the stroke blue, so white can only come from the text.
    bool whiteFound = false;
    for (int x = 20; x < static_cast<int>(textRect.maxX()); ++x)
        for (int y = 30; y < static_cast<int>(textRect.maxY()); ++y)
            whiteFound = whiteFound || near(pixels.pixel(x, y), {255, 255, 255, 255}, 8);
    EXPECT_TRUE(whiteFound);
}

TEST(AnnotationText, BoxOnlyWhenFillOrStrokeShows)
{
    annotationImageCacheClear();
    const AnnotationAttributes bare = textAnnotation("Hello", 0.1, 0.3);
    const AnnotationAttributes filled = textAnnotation("Hello", 0.1, 0.3, "#FF000080");
    // The lower-left corner of the box lies below the baseline's descent: no glyph there.
    EXPECT_EQ(composite(bare).pixel(20, 30), kClearPixel);
    // Hex alpha 80 is 128, and full red comes out as 128 rather than 255: the raster holds colours
    // already multiplied by their alpha.
    EXPECT_TRUE(near(composite(filled).pixel(20, 30), {128, 0, 0, 128}));
}

TEST(AnnotationText, AttributedStringFontChoices)
{
    Font font;
    // A size of 0 is not passed on as it is; the resulting font is 13 pixels high, as checked
    // below. No font name is set here either, and the family found is DejaVu Sans.
    font.size = 0;
    font.traits = {FontTrait::bold, FontTrait::italic};
    const auto text = AnnotationsEngine::attributedString("Hi", font);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(QFontInfo(text->font).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(text->font.pixelSize(), 13);
    EXPECT_TRUE(text->font.bold());
    EXPECT_TRUE(text->font.italic());

    // The same Font object is used again, so the second result shows that a given size is kept and
    // that boldness goes away with the traits.
    font.size = 30;
    font.traits.clear();
    const auto plain = AnnotationsEngine::attributedString("Hi", font);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->font.pixelSize(), 30);
    EXPECT_FALSE(plain->font.bold());
}

TEST(AnnotationText, TextThatIsNoUtf8HasNoStringNoFrameAndNoPicture)
{
    // The last byte, C3, opens a two-byte UTF-8 sequence that has no second byte. The fill is
    // visible, so the missing picture below shows that unreadable text also drops its box.
    AnnotationAttributes broken = textAnnotation(std::string("caf\xC3", 4), 0.1, 0.3, "#FF0000");
    EXPECT_FALSE(AnnotationsEngine::attributedString(broken.text, broken.font).has_value());
    EXPECT_TRUE(AnnotationsCGEngine({broken}, kCanvas).frame(broken).isEmpty());
    EXPECT_FALSE(AnnotationsCIEngine({broken}, kCanvas).image(broken).has_value());
}

TEST(AnnotationShapes, ClearColoursLeaveOutTheFillOrTheStroke)
{
    annotationImageCacheClear();
    // The stroke width is still 4, but its colour is clear. The pixel at x = 20, which a visible
    // stroke from 18 to 22 would cover, now shows the fill, and x = 19 lies outside the shape.
    const Raster noStroke = composite(annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5, 0.4}, 4, "#FF0000",
                                                 "#00000000"));
    EXPECT_EQ(noStroke.pixel(70, 40), kRedPixel);
    EXPECT_EQ(noStroke.pixel(20, 40), kRedPixel);
    EXPECT_EQ(noStroke.pixel(19, 40), kClearPixel);

    // The reverse case: the middle is clear, while x = 20 is still covered by the stroke.
    const Raster noFill = composite(annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5, 0.4}, 4, "#00000000"));
    EXPECT_EQ(noFill.pixel(70, 40), kClearPixel);
    EXPECT_EQ(noFill.pixel(20, 40), kBluePixel);
}

TEST(AnnotationShapes, NothingDrawnAddsNothing)
{
    annotationImageCacheClear();
    // Rectangles and lines need four values, so three draw nothing, and the none and draw types
    // draw nothing even with enough values. The last entry is a good text; it is left out of the
    // loop and only serves as the base for the two broken texts below.
    const std::vector<AnnotationAttributes> nothing{
        annotation(AnnotationType::none, {0.1, 0.2, 0.5, 0.4}),
        annotation(AnnotationType::draw, {0.1, 0.2, 0.5, 0.4, 0.7, 0.8}),
        annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5}),
        annotation(AnnotationType::line, {0.1, 0.2, 0.5}),
        textAnnotation("Hello", 0.1, 0.3, "#FF0000"),
    };
    AnnotationAttributes oneValueText = nothing.back();
    oneValueText.values = {0.1};
    // A stored file or a script can hold values that are no numbers.
    const double nan = std::numeric_limits<double>::quiet_NaN(), huge = std::numeric_limits<double>::infinity();
    AnnotationAttributes nanText = nothing.back();
    nanText.values = {nan, 0.3};
    const AnnotationAttributes nanLine = annotation(AnnotationType::line, {0.1, nan, 0.5, 0.4});
    const AnnotationAttributes infiniteRectangle = annotation(AnnotationType::rectangle, {0.1, 0.2, huge, 0.4});
    for (const AnnotationAttributes& a :
         {nothing[0], nothing[1], nothing[2], nothing[3], oneValueText, nanText, nanLine, infiniteRectangle}) {
        AnnotationsCGEngine cg({a}, kCanvas);
        // All three stages have to agree: an empty frame, no picture for the annotation, and a
        // composite that exists but is empty. A non-finite value must be stopped at the frame,
        // since no picture size can be derived from it.
        EXPECT_TRUE(cg.frame(a).isEmpty()) << toText(a.type) << " with " << a.values.size() << " values";
        EXPECT_FALSE(AnnotationsCIEngine({a}, kCanvas).image(a).has_value());
        EXPECT_TRUE(AnnotationsCIEngine({a}, kCanvas).outputImage()->isEmpty());
    }
}

TEST(AnnotationEngines, EmptyListsAndStubs)
{
    // The engines report an empty list differently: this one returns no image at all, while
    // AnnotationsCIEngine returns an image that is empty. Callers have to handle both.
    EXPECT_FALSE(AnnotationsCGEngine({}, kCanvas).outputImage().has_value());
    const auto composite = AnnotationsCIEngine({}, kCanvas).outputImage();
    ASSERT_TRUE(composite.has_value());
    EXPECT_TRUE(composite->isEmpty());

    const AnnotationAttributes one = annotation(AnnotationType::line, {0, 0, 1, 1});
    // This stub tells an empty list, which gives no image, from a list with entries, which gives
    // an empty image. The SceneKit stub gives an empty image even for an empty list.
    EXPECT_FALSE(AnnotationsMTLEngine({}, kCanvas).outputImage().has_value());
    EXPECT_TRUE(AnnotationsMTLEngine({one}, kCanvas).outputImage()->isEmpty());
    EXPECT_TRUE(AnnotationsSceneKitEngine({}, kCanvas).outputImage()->isEmpty());
}

// The bitmap engine draws the whole canvas at once, the right way up: the lower-left corner of
// the canvas is its first row.
TEST(AnnotationEngines, BitmapEngineDrawsOnTheCanvasWithYUp)
{
    // With no stroke this is plain red from (0, 0) to (50, 25). Rows 2 and 97 mirror each other on
    // a canvas 100 high, so a flipped bitmap would fail both checks; the line at y = 90 is tested
    // against row 10 in the same way.
    const AnnotationAttributes low = annotation(AnnotationType::rectangle, {0, 0, 0.25, 0.25}, 0);
    const AnnotationAttributes line = annotation(AnnotationType::line, {0.5, 0.9, 1, 0.9});
    const auto image = AnnotationsCGEngine({low, line}, kCanvas).outputImage();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->extent(), kCanvas);
    const Raster pixels = rendered(*image);
    EXPECT_EQ(pixels.pixel(2, 2), kRedPixel);
    EXPECT_EQ(pixels.pixel(2, 97), kClearPixel);
    EXPECT_EQ(pixels.pixel(150, 90), kBluePixel);
    EXPECT_EQ(pixels.pixel(150, 10), kClearPixel);

    // A canvas under one pixel makes no bitmap.
    EXPECT_FALSE(AnnotationsCGEngine({low}, {0, 0, 0.5, 100}).outputImage().has_value());
}

// Later annotations lie over earlier ones.
TEST(AnnotationEngines, CompositeKeepsListOrder)
{
    annotationImageCacheClear();
    // Red covers x 20 to 120 and y 10 to 60, blue x 60 to 160 and y 30 to 80. The point (90, 50)
    // lies in both, so its colour shows which was drawn last. The stroke width is 0 to keep the
    // default blue stroke off the red shape.
    const AnnotationAttributes red = annotation(AnnotationType::rectangle, {0.1, 0.1, 0.5, 0.5}, 0);
    const AnnotationAttributes blue = annotation(AnnotationType::rectangle, {0.3, 0.3, 0.5, 0.5}, 0, "#0000FF");
    const Raster pixels = rendered(*AnnotationsCIEngine({red, blue}, kCanvas).outputImage());
    EXPECT_EQ(pixels.pixel(30, 20), kRedPixel);
    EXPECT_EQ(pixels.pixel(90, 50), kBluePixel);
}

// Clearing before each test makes the entry counts exact, and clearing afterwards keeps these
// pictures from reaching tests outside the fixture.
class AnnotationCache : public ::testing::Test {
protected:
    void SetUp() override { annotationImageCacheClear(); }
    void TearDown() override { annotationImageCacheClear(); }
};

TEST_F(AnnotationCache, MovedShapesShareOnePictureAndKeepTheirPlaces)
{
    const AnnotationAttributes left = annotation(AnnotationType::rectangle, {0.1, 0.2, 0.2, 0.4}, 0);
    const AnnotationAttributes right = annotation(AnnotationType::rectangle, {0.6, 0.2, 0.2, 0.4}, 0);
    AnnotationsCIEngine engine({left, right}, kCanvas);
    annotationImageCacheFill(engine);
    // Both rectangles measure 40 by 40 pixels and differ only in position, so they make one entry.
    EXPECT_EQ(annotationImageCacheCount(), 1U);

    // The single picture must show up twice, at x 20 to 60 and at x 120 to 160, with the gap
    // between them left clear.
    const Raster pixels = rendered(*engine.outputImage());
    EXPECT_EQ(pixels.pixel(30, 40), kRedPixel);
    EXPECT_EQ(pixels.pixel(130, 40), kRedPixel);
    EXPECT_EQ(pixels.pixel(80, 40), kClearPixel);

    // The whole geometry of a line is its look.
    const AnnotationAttributes lineA = annotation(AnnotationType::line, {0.1, 0.2, 0.5, 0.5});
    const AnnotationAttributes lineB = annotation(AnnotationType::line, {0.2, 0.2, 0.5, 0.5});
    annotationImageCacheFill(AnnotationsCIEngine({lineA, lineB}, kCanvas));
    // The two lines add an entry each to the one already there: filling from a new engine does not
    // drop what earlier engines stored.
    EXPECT_EQ(annotationImageCacheCount(), 3U);

    annotationImageCacheClear();
    EXPECT_EQ(annotationImageCacheCount(), 0U);
    EXPECT_FALSE(annotationImageCacheLookup(left, kCanvas).has_value());
}

// A bold text must not show the cached plain picture.
TEST_F(AnnotationCache, FontTraitsAndBorderUnitAreTheirOwnEntries)
{
    const AnnotationAttributes plain = textAnnotation("Bold?", 0.1, 0.3, "#FF0000");
    AnnotationAttributes bold = plain;
    bold.font.traits = {FontTrait::bold};
    AnnotationAttributes proportional = plain;
    // The unit is not part of hashValue(), so this annotation has the same hash as the plain one.
    // Only the comparison of the full key keeps their entries apart.
    proportional.borderAttributes.unit = ValueUnit::proportionnal;

    annotationImageCacheFill(AnnotationsCIEngine({plain}, kCanvas));
    EXPECT_FALSE(annotationImageCacheLookup(bold, kCanvas).has_value());
    EXPECT_FALSE(annotationImageCacheLookup(proportional, kCanvas).has_value());

    annotationImageCacheFill(AnnotationsCIEngine({plain, bold, proportional}, kCanvas));
    // The plain text was stored before and is not stored a second time.
    EXPECT_EQ(annotationImageCacheCount(), 3U);
    const auto plainPicture = annotationImageCacheLookup(plain, kCanvas);
    const auto boldPicture = annotationImageCacheLookup(bold, kCanvas);
    ASSERT_TRUE(plainPicture && boldPicture);
    // Bold glyphs are wider: the bold box is the wider one.
    EXPECT_GT(boldPicture->extent().width, plainPicture->extent().width);
    EXPECT_EQ(AnnotationsCIEngine({bold}, kCanvas).outputImage()->extent().width, boldPicture->extent().width);
}

// The values are fractions of the canvas: a picture made for one canvas size is wrong for
// another.
TEST_F(AnnotationCache, ResizedCanvasMakesItsOwnPicture)
{
    const AnnotationAttributes rect = annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5, 0.4});
    annotationImageCacheFill(AnnotationsCIEngine({rect}, kCanvas));

    const ImageRect twice{0, 0, 400, 200};
    EXPECT_FALSE(annotationImageCacheLookup(rect, twice).has_value());
    // On the doubled canvas the rectangle starts at (40, 40) and measures 200 by 80. The stroke
    // stays 4 pixels wide, so the extent grows by 2 on each side to 204 by 84, and the pixel at x
    // = 239 falls in the right-hand stroke, from 238 to 242.
    AnnotationsCIEngine larger({rect}, twice);
    annotationImageCacheFill(larger);
    EXPECT_EQ(annotationImageCacheCount(), 2U);

    const auto image = larger.outputImage();
    EXPECT_EQ(image->extent(), (ImageRect{38, 38, 204, 84}));
    const Raster pixels = rendered(*image);
    EXPECT_EQ(pixels.pixel(239, 100), kBluePixel);
    EXPECT_EQ(pixels.pixel(200, 100), kRedPixel);
}

// Renders on several threads share the cache; each gets the pictures of its own canvas.
TEST_F(AnnotationCache, ConcurrentRendersShareTheCache)
{
    const std::vector<AnnotationAttributes> list{annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5, 0.4}),
                                                 annotation(AnnotationType::line, {0.1, 0.5, 0.9, 0.5}),
                                                 textAnnotation("Hi", 0.5, 0.5, "#FF0000")};
    std::vector<std::thread> threads;
    // The threads hold references to this counter and to the list, so they must all be joined
    // before either goes out of scope. The index is captured by value because the loop changes it.
    std::atomic<int> wrong{0};
    for (int index = 0; index < 8; ++index)
        threads.emplace_back([&, index] {
            // Half of the threads draw at the normal size and half at double size, so both sizes
            // are stored and looked up at the same time.
            const double scale = 1 + index % 2;
            const ImageRect canvas{0, 0, 200 * scale, 100 * scale};
            for (int round = 0; round < 5; ++round) {
                AnnotationsCIEngine engine(list, canvas);
                annotationImageCacheFill(engine);
                const auto pixels = engine.outputImage()->render();
                // The point (70, 40) lies inside the red rectangle, clear of its stroke, the line
                // and the text, and is scaled along with the canvas. A picture taken from the
                // other canvas size would put the wrong pixel there.
                if (!pixels || pixels->pixel(static_cast<int>(70 * scale), static_cast<int>(40 * scale)) != kRedPixel)
                    ++wrong;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Three annotations at two canvas sizes make six entries, however often the threads repeat the
    // fill.
    EXPECT_EQ(annotationImageCacheCount(), 6U);
}

TEST_F(AnnotationCache, KeyComparesTheWholeLook)
{
    const AnnotationAttributes rect = annotation(AnnotationType::rectangle, {0.1, 0.2, 0.5, 0.4});
    AnnotationAttributes moved = rect;
    moved.values[0] = 0.3;
    // Times are left out of the key along with the position, so an annotation that only starts
    // later still finds its picture.
    moved.start = MediaTime{600, 600};
    EXPECT_EQ(AnnotationImageKey::of(rect, kCanvas), AnnotationImageKey::of(moved, kCanvas));

    AnnotationAttributes other = rect;
    other.properties["arrow"] = "yes";
    EXPECT_NE(AnnotationImageKey::of(rect, kCanvas), AnnotationImageKey::of(other, kCanvas));
    // An entry stored under one look is not returned for another, whatever the hashes.
    annotationImageCacheUpdate(GraphicsImage(), AnnotationImageKey::of(rect, kCanvas));
    // The stored picture is a default GraphicsImage, so this asks whether an entry exists, not
    // what it shows.
    EXPECT_TRUE(annotationImageCacheLookup(moved, kCanvas).has_value());
    EXPECT_FALSE(annotationImageCacheLookup(other, kCanvas).has_value());
    // Storing no image under a key removes the entry instead of keeping an empty one.
    annotationImageCacheUpdate(std::nullopt, AnnotationImageKey::of(rect, kCanvas));
    EXPECT_EQ(annotationImageCacheCount(), 0U);
}

} // namespace
} // namespace corvane
