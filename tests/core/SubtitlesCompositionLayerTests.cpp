/*
 * Checks when the subtitle layer gives an image, where that image lies and what its pixels hold.
 * The helpers build on each other: subtitle makes a record, styleWith puts records into a style,
 * requestAt wraps the style in an instruction and a request, and layerImage runs the layer on it.
 * Placement tests read the extent alone, while colour tests render the extent and sample pixels.
 * Coordinates have y pointing up, so the bottom row of a box is its smallest y.
 */
#include "CorvaneCore/composition/SubtitlesCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// The sides differ so that a fraction taken of the wrong one shows up: 0.1 is 40 across but 20
// upwards.
constexpr double kWidth = 400;
constexpr double kHeight = 200;

// Times are stored in thousandths of a second; a finer fraction would be lost, since media times
// drop what is left after the whole value.
SubtitleAttributes subtitle(const std::string& text, double start, double duration, RgbaColor color = {1, 1, 1, 1})
{
    SubtitleAttributes result;
    result.text = text;
    result.startTime = MediaTime{start * 1000, 1000};
    result.duration = MediaTime{duration * 1000, 1000};
    Font font = Font::ofSize(30);
    font.color = Color(color);
    result.font = font;
    return result;
}

// The render size goes into both the instruction and the request, so the two agree. There are no
// source frames: the map is empty, and a frame to blur is handed to the layer separately.
std::shared_ptr<const CompositionRequest> requestAt(RationalTime time, const SubtitlesAttributes& style,
                                                    MediaSize renderSize = {kWidth, kHeight})
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->movieAttributes = MovieAttributes{};
    instruction->movieAttributes->hasSubstitles = true;
    instruction->movieAttributes->subtitlesAttributes = style;
    instruction->internalrenderSize = renderSize;
    return std::make_shared<CompositionRequest>(time, renderSize, CorvaneVideoCompositionInstruction::install(instruction),
                                                std::map<TrackId, SharedFrame>{}, nullptr);
}

SubtitlesAttributes styleWith(std::vector<SubtitleAttributes> subtitles)
{
    SubtitlesAttributes style;
    style.subtitles = std::move(subtitles);
    return style;
}

// The default time of one second lies inside the subtitles that run from 0 to 10. The result is
// empty when nothing is drawn, so a test that dereferences it directly needs a shown subtitle with
// some text.
std::optional<GraphicsImage> layerImage(const SubtitlesAttributes& style, RationalTime time = {1, 1},
                                        std::optional<GraphicsImage> source = std::nullopt)
{
    return SubtitlesCompositionLayer(requestAt(time, style), std::move(source)).image();
}

TEST(SubtitlesCompositionLayer, ShowsASubtitleFromItsStartUpToItsEnd)
{
    const SubtitlesAttributes style = styleWith({subtitle("Hello", 2, 3)});
    // The subtitle runs from 2 up to 5 seconds: one thousandth before each boundary and the
    // boundary itself are tried.
    const struct {
        RationalTime time;
        bool shown;
    } cases[] = {
        {{1999, 1000}, false}, {{2, 1}, true}, {{4999, 1000}, true}, {{5, 1}, false}, {{7, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerImage(style, c.time).has_value(), c.shown) << c.time.seconds();
}

TEST(SubtitlesCompositionLayer, DrawsNothingWithoutAttributesOrArea)
{
    const SubtitlesAttributes style = styleWith({subtitle("Hello", 0, 10)});
    // No request at all is allowed and gives no image.
    EXPECT_FALSE(SubtitlesCompositionLayer(nullptr, std::nullopt).image());

    // An instruction of another kind.
    auto foreign = std::make_shared<CompositionRequest>(RationalTime{1, 1}, MediaSize{kWidth, kHeight},
                                                        VideoCompositionInstruction{},
                                                        std::map<TrackId, SharedFrame>{}, nullptr);
    EXPECT_FALSE(SubtitlesCompositionLayer(foreign, std::nullopt).image());

    // The right kind of instruction, but its movie attributes are never set, so there is no style
    // to read.
    auto bare = std::make_shared<CorvaneVideoCompositionInstruction>();
    bare->internalrenderSize = {kWidth, kHeight};
    auto withoutMovie = std::make_shared<CompositionRequest>(RationalTime{1, 1}, MediaSize{kWidth, kHeight},
                                                             CorvaneVideoCompositionInstruction::install(bare),
                                                             std::map<TrackId, SharedFrame>{}, nullptr);
    EXPECT_FALSE(SubtitlesCompositionLayer(withoutMovie, std::nullopt).image());

    // NaN stands beside the zero sides because it fails every ordered comparison, so a plain test
    // for a side of zero or less would let it through.
    for (const MediaSize size : {MediaSize{0, kHeight}, MediaSize{kWidth, 0}, MediaSize{NAN, kHeight}})
        EXPECT_FALSE(SubtitlesCompositionLayer(requestAt({1, 1}, style, size), std::nullopt).image());

    EXPECT_FALSE(layerImage(styleWith({subtitle("", 0, 10)}))) << "an empty text draws nothing";
}

TEST(SubtitlesCompositionLayer, PlacesThePaddedTextAtEachAnchorWithinTheMargins)
{
    SubtitlesAttributes style = styleWith({subtitle("Hi", 0, 10)});
    style.position = Position::bottomLeft;
    // Without padding or margin the extent is the bare text. Its size depends on the font, so it
    // is measured here and the expected boxes are built from it.
    const ImageRect text = layerImage(style)->extent();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.minX(), 0);
    EXPECT_EQ(text.minY(), 0);

    // Padding and margin in pixels: top 10, leading 20, bottom 4, trailing 8 / top 30, leading
    // 12, bottom 16, trailing 40.
    style.padding = Padding(0.05, 0.05, 0.02, 0.02);
    style.margin = Padding(0.15, 0.03, 0.08, 0.1);
    // Vertical fractions are of the height 200 and horizontal ones of the width 400. The padding
    // therefore adds 20 + 8 = 28 to the width and 10 + 4 = 14 to the height.
    const double boxWidth = text.width + 28, boxHeight = text.height + 14;
    // Centred boxes ignore the margins. Centring between the unequal side margins of 12 and 40
    // would put the middle at 186 instead of 200.
    const double left = 12, centerX = kWidth / 2 - boxWidth / 2, right = kWidth - 40 - boxWidth;
    // With y pointing up, the top margin is taken off the canvas height, and the bottom margin is
    // the y itself.
    const double top = kHeight - 30 - boxHeight, middle = kHeight / 2 - boxHeight / 2, bottom = 16;
    const struct {
        Position position;
        double x, y;
    } cases[] = {
        {Position::topLeft, left, top},          {Position::topCenter, centerX, top},
        {Position::topRight, right, top},        {Position::middleLeft, left, middle},
        {Position::middleCenter, centerX, middle}, {Position::middleRight, right, middle},
        {Position::bottomLeft, left, bottom},    {Position::bottomCenter, centerX, bottom},
        {Position::bottomRight, right, bottom},
    };
    for (const auto& c : cases) {
        style.position = c.position;
        const ImageRect e = layerImage(style)->extent();
        EXPECT_NEAR(e.minX(), c.x, 1e-9) << int(c.position);
        EXPECT_NEAR(e.minY(), c.y, 1e-9) << int(c.position);
        EXPECT_NEAR(e.width, boxWidth, 1e-9) << int(c.position);
        EXPECT_NEAR(e.height, boxHeight, 1e-9) << int(c.position);
    }
}

// Counts the pixels of the rectangle that satisfy the predicate; maxX and maxY lie one past the
// last pixel.
int countPixels(const Raster& raster, const PixelRect& rect, auto predicate)
{
    int count = 0;
    for (int y = rect.y; y < rect.maxY(); ++y)
        for (int x = rect.x; x < rect.maxX(); ++x) count += predicate(raster.pixel(x, y)) ? 1 : 0;
    return count;
}

// The horizontal centre of the ink of each band of rows that holds ink, from the top band down.
std::vector<double> inkCentresOfLines(const GraphicsImage& image)
{
    const PixelRect area = PixelRect::enclosing(image.extent());
    const Raster raster = image.render(area);
    std::vector<double> centres;
    std::optional<std::pair<int, int>> band; // leftmost and rightmost ink of the band so far
    // Starts at the highest y, which is the top row, so the centres come out in reading order.
    for (int y = area.maxY() - 1; y >= area.y; --y) {
        std::optional<std::pair<int, int>> row;
        for (int x = area.x; x < area.maxX(); ++x) {
            // Faint edge pixels, below a quarter of full alpha, do not count as ink; otherwise
            // they could widen a line or join two of them.
            if (raster.pixel(x, y).a < 64) continue;
            // The first ink sets both ends; as x only grows, later ink moves just the right one.
            row = row ? std::pair{row->first, x} : std::pair{x, x};
        }
        // Rows with ink widen the band, and the first empty row closes it. A line of text with an
        // empty row inside its own glyphs would count as two bands, so the texts need tall letters
        // that bridge such gaps.
        if (row) {
            band = band ? std::pair{std::min(band->first, row->first), std::max(band->second, row->second)} : *row;
        } else if (band) {
            // The right end is inclusive, hence the 1: ink from 10 to 19 covers 10 up to 20 and
            // has its centre at 15.
            centres.push_back((band->first + band->second + 1) / 2.0);
            band.reset();
        }
    }
    // Ink that reaches the lowest row has no empty row after it to close its band.
    if (band) centres.push_back((band->first + band->second + 1) / 2.0);
    return centres;
}

// A subtitle of several lines is a centred paragraph: each line's ink is centred on the text,
// whichever line is the wider.
TEST(SubtitlesCompositionLayer, CentresEveryLineOfTheText)
{
    // Both orders are needed: the narrow line is the one that would sit off centre, and it must be
    // caught as the first line and as the second.
    for (const char* text : {"A much wider first line\nab", "ab\nA much wider second line"}) {
        SCOPED_TRACE(text);
        SubtitlesAttributes style = styleWith({subtitle(text, 0, 10)});
        style.position = Position::bottomCenter;
        const GraphicsImage image = *layerImage(style);
        const std::vector<double> centres = inkCentresOfLines(image);
        ASSERT_EQ(centres.size(), 2u);
        const double middle = image.extent().minX() + image.extent().width / 2;
        EXPECT_NEAR(centres[0], middle, 3);
        EXPECT_NEAR(centres[1], middle, 3);
    }
}

TEST(SubtitlesCompositionLayer, ColourBoxHoldsTheTextWithRoundedCorners)
{
    SubtitlesAttributes style = styleWith({subtitle("WW", 0, 10)});
    style.padding = Padding(0.1); // 20 above and below, 40 on the sides
    style.backgroundType = SubtitlesAttributes::BackgroundType::color;
    style.backgroundColor = Color(RgbaColor{1, 0, 0, 1});
    const GraphicsImage image = *layerImage(style);
    const PixelRect box = PixelRect::enclosing(image.extent());
    const Raster raster = image.render(box);

    // Five pixels in is well within the 40 of side padding, and half the height is away from the
    // corners, so the box colour shows alone.
    EXPECT_EQ(raster.pixel(box.x + 5, box.y + box.height / 2), (Rgba8{255, 0, 0, 255})) << "padding shows the box";
    // Two opposite corners are sampled, bottom left and top right.
    EXPECT_LT(raster.pixel(box.x, box.y).a, 64) << "corners are rounded";
    EXPECT_LT(raster.pixel(box.maxX() - 1, box.maxY() - 1).a, 64);
    // Exact white is found inside the strokes; edge pixels blended with the red do not count.
    EXPECT_GT(countPixels(raster, box, [](Rgba8 p) { return p.r == 255 && p.g == 255 && p.b == 255; }), 20)
        << "white text over the box";
}

TEST(SubtitlesCompositionLayer, LaterSubtitlesLieOverEarlierOnesOnOneBox)
{
    // The black text runs from 0 to 10 and the blue one from 1 to 11, so half a second shows black
    // alone and two seconds shows both. Equal words make the blue glyphs fall exactly on the black
    // ones.
    SubtitlesAttributes style =
        styleWith({subtitle("WW", 0, 10, {0, 0, 0, 1}), subtitle("WW", 1, 10, {0, 0, 1, 1})});
    style.backgroundType = SubtitlesAttributes::BackgroundType::color;
    style.backgroundColor = Color(RgbaColor{1, 1, 1, 1});
    const GraphicsImage alone = *layerImage(style, {1, 2});
    const GraphicsImage both = *layerImage(style, {2, 1});
    // A second subtitle neither stacks below the first nor enlarges the box.
    EXPECT_EQ(both.extent(), alone.extent());

    const PixelRect box = PixelRect::enclosing(both.extent());
    const Raster raster = both.render(box);
    EXPECT_GT(countPixels(raster, box, [](Rgba8 p) { return p.b == 255 && p.r == 0 && p.g == 0; }), 20);
    // On the white box, a black pixel could come only from the earlier text showing through.
    EXPECT_EQ(countPixels(raster, box, [](Rgba8 p) { return p.b == 0 && p.r == 0 && p.g == 0 && p.a == 255; }), 0)
        << "the blue text covers the black one";
}

TEST(SubtitlesCompositionLayer, BlurBoxIsTheBrightenedFrameUnderTheText)
{
    SubtitlesAttributes style = styleWith({subtitle("WW", 0, 10, {0, 0, 0, 1})});
    style.padding = Padding(0.1);
    style.backgroundType = SubtitlesAttributes::BackgroundType::blur;
    style.backgroundBlurValue = 0;
    // An even grey looks the same however it is blurred, so any change of value in the padding
    // comes from the brightening.
    const GraphicsImage frame = GraphicsImage::constantColor({0.5, 0.5, 0.5, 1}).cropped({0, 0, kWidth, kHeight});

    const GraphicsImage bare = *layerImage(style);
    const PixelRect bareBox = PixelRect::enclosing(bare.extent());
    // The sample point is the same as in the framed case below, where the box is opaque.
    EXPECT_EQ(bare.render(bareBox).pixel(bareBox.x + 5, bareBox.y + bareBox.height / 2).a, 0)
        << "without a frame there is no box";

    const GraphicsImage image = *layerImage(style, {1, 1}, frame);
    const PixelRect box = PixelRect::enclosing(image.extent());
    const Rgba8 padding = image.render(box).pixel(box.x + 5, box.y + box.height / 2);
    EXPECT_EQ(padding.a, 255);
    // The grey of 0.5, about 128, comes out as 0.7, about 179.
    EXPECT_NEAR(padding.r, 0.7 * 255, 2);
}

} // namespace
} // namespace corvane
