/*
 * Checks the row of key caps drawn over a movie while a shortcut is shown. Each test builds input
 * metadata, lets it work out the ranges in which keys show, wraps it in an instruction and a
 * composition request, and asks the layer for an image, with an explicit time or with the
 * request's own. Sizes, positions, opacity and letters are then compared with the theme's caps and
 * with hand-worked numbers. Instructions have to be adjusted before they go to the layer helper,
 * which hands them on as const. An empty result means that nothing is drawn.
 */
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/HotKeyCompositionLayer.h"
#include "CorvaneCore/imaging/KeyThemes.h"
#include "tests/core/InputMetadataTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace corvane {
namespace {

using testing::at;
using testing::entry;
using testing::metadataWith;

// The cap height is a share of the render height, so with the scale of 0.05 used below a cap is
// 0.05 * 1080 = 54 high.
constexpr double kWidth = 1920;
constexpr double kHeight = 1080;

// A command-shift-C pressed at 0 s and let go at 1.25 s: shown from 0.25 s to 2.25 s.
std::shared_ptr<Metadata> commandShiftC(std::int64_t modifiers = 1 | 8, std::string key = "c")
{
    // The second entry carries no key and so ends the press. The range opens 0.25 s after the
    // press and closes 1 s after the release: 0 + 0.25 to 1.25 + 1.
    auto metadata = metadataWith({entry(0).withKey(modifiers, 8, std::move(key)), entry(1.25)});
    // The ranges have to be worked out here, while the metadata can still be changed; the
    // instruction holds it as const.
    metadata->computeHotKeyRanges();
    return metadata;
}

// Returns an instruction complete enough to draw. It stays mutable so that a test can take away or
// alter one input and leave the others valid, which ties the result to that input.
std::shared_ptr<CorvaneVideoCompositionInstruction> instructionWith(std::shared_ptr<const Metadata> metadata)
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->movieAttributes = MovieAttributes{};
    instruction->movieAttributes->hotKeyAttributes.scale = 0.05;
    instruction->internalrenderSize = {kWidth, kHeight};
    instruction->metadata = std::move(metadata);
    return instruction;
}

// The composition time matters to `image()` without an argument; tests that pass a time to `image`
// leave it at zero. The request has no source frames and its completion does nothing, as the row
// is drawn from the instruction alone.
HotKeyCompositionLayer layerFor(std::shared_ptr<const CorvaneVideoCompositionInstruction> instruction,
                                RationalTime compositionTime = RationalTime::zero())
{
    auto request = std::make_shared<CompositionRequest>(
        compositionTime, MediaSize{kWidth, kHeight}, CorvaneVideoCompositionInstruction::install(std::move(instruction)),
        std::map<TrackId, SharedFrame>{}, [](const CompositionResult&) {});
    return HotKeyCompositionLayer(std::move(request));
}

std::uint8_t maximumAlpha(const GraphicsImage& image)
{
    // The raster keeps the image's coordinates, so the loops below start at its bounds and not at
    // zero: a row placed by its paddings lies well away from the origin. An image without pixels
    // gives 0.
    const Raster raster = image.render(PixelRect::enclosing(image.extent()));
    std::uint8_t maximum = 0;
    for (int y = raster.bounds().y; y < raster.bounds().y + raster.height(); ++y)
        for (int x = raster.bounds().x; x < raster.bounds().x + raster.width(); ++x)
            maximum = std::max(maximum, raster.pixel(x, y).a);
    return maximum;
}

// The caps are measured from the theme itself, so the expected widths hold whatever font is
// installed. Neighbouring caps are 10 apart, which makes command, shift and C come to their three
// widths plus 20. The last case expects a question-mark cap in the key's place.
TEST(HotKeyCompositionLayer, DrawsModifiersInOrderThenTheKey)
{
    GrayKeyTheme theme(54); // 0.05 of 1080
    const double command = theme.keyImage(KeyModifier::command)->extent().width;
    const double shift = theme.keyImage(KeyModifier::shift)->extent().width;
    const double keyC = theme.keyImage(std::string("C"))->extent().width;
    const double question = theme.keyImage(std::string("?"))->extent().width;

    struct Case {
        std::int64_t modifiers;
        std::string key;
        double width;
    };
    const Case cases[] = {
        {1 | 8, "c", command + 10 + shift + 10 + keyC},
        {1 | 32 | 64, "c", command + 10 + keyC}, // bits beyond the five draw no cap
        {1, "", command + 10 + question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers);
        const auto image = layerFor(instructionWith(commandShiftC(c.modifiers, c.key))).image(at(1));
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->extent().width, c.width, 1e-6);
        EXPECT_NEAR(image->extent().height, 54, 1e-6);
    }
}

// The largest difference of any channel between two drawings over the first one's extent.
int largestDifference(const GraphicsImage& drawn, const GraphicsImage& expected)
{
    // Both drawings are rendered over the same area so that their pixels can be compared one to
    // one. What the second drawing has beyond the first one's extent is not looked at.
    const PixelRect area = PixelRect::enclosing(drawn.extent());
    const Raster a = drawn.render(area), b = expected.render(area);
    int largest = 0;
    for (int y = area.y; y < area.maxY(); ++y)
        for (int x = area.x; x < area.maxX(); ++x) {
            const Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                std::abs(p.a - q.a)});
        }
    return largest;
}

// The key is drawn in capitals character by character, accented and non-Latin letters too: the
// row matches the command cap followed by the capital's cap, and not the lower-case one's.
TEST(HotKeyCompositionLayer, DrawsTheKeyInCapitals)
{
    const struct {
        const char* key;
        const char* capital;
    } cases[] = {{"c", "C"}, {"\u00e9", "\u00c9"}, {"\u0436", "\u0416"}, {"f5", "F5"}};
    GrayKeyTheme theme(54);
    const GraphicsImage command = *theme.keyImage(KeyModifier::command);
    // Rebuilds the expected row by hand: the command cap stays at the origin and the key's cap
    // starts 10 past its right edge.
    const auto rowWith = [&](const std::string& key) {
        return theme.keyImage(key)->translated(command.extent().maxX() + 10, 0).compositedOver(command);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto instruction = instructionWith(commandShiftC(1, c.key));
        // Bottom left without padding puts the drawn row at the origin, where the row built by
        // hand lies; any other place would make every pixel comparison fail.
        instruction->movieAttributes->hotKeyAttributes.position = Position::bottomLeft;
        instruction->movieAttributes->hotKeyAttributes.padding = Padding(0, 0, 0, 0);
        const auto drawn = layerFor(instruction).image(at(1));
        ASSERT_TRUE(drawn);
        // A difference of 2 allows for rounding in the blending. The lower-case row has to differ
        // by more than 64 somewhere, or the first check would prove nothing about the capitals.
        EXPECT_LE(largestDifference(*drawn, rowWith(c.capital)), 2);
        EXPECT_GT(largestDifference(*drawn, rowWith(c.key)), 64);
    }
}

TEST(HotKeyCompositionLayer, PlacesTheRowAtEachAnchorWithinThePaddings)
{
    // Low is the left or bottom edge and high the right or top one, since y grows upwards in image
    // coordinates.
    enum Edge { low, centre, high };
    struct Case {
        Position position;
        Edge horizontal;
        Edge vertical;
    };
    const Case cases[] = {
        {Position::topLeft, low, high},       {Position::topCenter, centre, high},
        {Position::topRight, high, high},     {Position::bottomLeft, low, low},
        {Position::bottomCenter, centre, low}, {Position::bottomRight, high, low},
        {Position::middleLeft, low, centre},  {Position::middleCenter, centre, centre},
        {Position::middleRight, high, centre},
    };
    // Horizontal paddings are shares of the width and vertical ones of the height: leading 0.05 *
    // 1920 = 96, trailing 0.2 * 1920 = 384, bottom 0.1 * 1080 = 108, top 0.05 * 1080 = 54. All but
    // one pair differ, so a mixed-up side shows.
    const Padding padding(0.05, 0.05, 0.1, 0.2); // top, leading, bottom, trailing
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        auto instruction = instructionWith(commandShiftC());
        instruction->movieAttributes->hotKeyAttributes.position = c.position;
        instruction->movieAttributes->hotKeyAttributes.padding = padding;
        const auto image = layerFor(instruction).image(at(1));
        ASSERT_TRUE(image);
        const ImageRect e = image->extent();
        switch (c.horizontal) {
        case low: EXPECT_NEAR(e.minX(), 96, 1e-6); break;
        // A centred row ignores the paddings: although they are unequal, its middle is at 960 and
        // not shifted towards the smaller one.
        case centre: EXPECT_NEAR(e.minX() + e.width / 2, kWidth / 2, 1e-6); break;
        case high: EXPECT_NEAR(e.maxX(), kWidth - 384, 1e-6); break;
        }
        switch (c.vertical) {
        case low: EXPECT_NEAR(e.minY(), 108, 1e-6); break;
        case centre: EXPECT_NEAR(e.minY() + e.height / 2, kHeight / 2, 1e-6); break;
        case high: EXPECT_NEAR(e.maxY(), kHeight - 54, 1e-6); break;
        }
    }
}

TEST(HotKeyCompositionLayer, FadesInAndOutAtTheEndsOfTheRange)
{
    const TimeRange range = TimeRange::fromStartEnd(at(0.25), at(2.25));
    // Each fade is linear and lasts 0.5 s. At 0.5 s the fade in has run (0.5 - 0.25) / 0.5 = 0.5,
    // and at 2.0 s there is (2.25 - 2.0) / 0.5 = 0.5 left of the fade out.
    const std::pair<double, double> opacities[] = {{0.25, 0}, {0.5, 0.5}, {0.75, 1}, {1.5, 1}, {2.0, 0.5}};
    for (const auto& [seconds, expected] : opacities)
        EXPECT_NEAR(hotkeylayer::opacity(at(seconds), range), expected, 1e-9) << seconds;

    const HotKeyCompositionLayer layer = layerFor(instructionWith(commandShiftC()));
    const auto full = layer.image(at(1.5));
    const auto half = layer.image(at(0.5));
    // The start belongs to the range, so there is an image here, though a wholly transparent one.
    const auto clear = layer.image(at(0.25));
    ASSERT_TRUE(full && half && clear);
    EXPECT_EQ(maximumAlpha(*full), 255);
    EXPECT_NEAR(maximumAlpha(*half), 128, 2);
    EXPECT_EQ(maximumAlpha(*clear), 0);
}

TEST(HotKeyCompositionLayer, DrawsNothingOutsideEveryRange)
{
    const HotKeyCompositionLayer layer = layerFor(instructionWith(commandShiftC()));
    // The end does not belong to the range: at 2.25 s there is no image at all, unlike the clear
    // one at the start.
    for (double seconds : {0.0, 0.2, 2.25, 5.0})
        EXPECT_FALSE(layer.image(at(seconds))) << seconds;
}

TEST(HotKeyCompositionLayer, LooksUpTheKeysAtTheMovieStartPlusTheCompositionTime)
{
    // A key shown from 11.25 s to 13.25 s after the first entry.
    auto metadata = metadataWith({entry(0), entry(11).withKey(1, 8, "c"), entry(12.25)});
    metadata->computeHotKeyRanges();
    auto instruction = instructionWith(metadata);
    instruction->movieAttributes->startTime = MediaTime{10.9, 1}; // truncated to 10 s

    // With the start cut to 10 s the lookups fall at 12, 11.2 and 10 s, and the range opens at
    // 11.25 s. The middle one tells the truncation apart: from an uncut 10.9 s it would fall at
    // 12.1 s and draw the key.
    EXPECT_TRUE(layerFor(instruction, at(2)).image());
    EXPECT_FALSE(layerFor(instruction, at(1.2)).image());
    EXPECT_FALSE(layerFor(instruction, at(0)).image());
}

TEST(HotKeyCompositionLayer, DrawsNothingWithoutItsInputs)
{
    // This request carries a plain instruction with none of the layer's data in it, so both forms
    // of `image` have to cope with finding none.
    auto request = std::make_shared<CompositionRequest>(at(1), MediaSize{kWidth, kHeight}, VideoCompositionInstruction{},
                                                        std::map<TrackId, SharedFrame>{},
                                                        [](const CompositionResult&) {});
    EXPECT_FALSE(HotKeyCompositionLayer(request).image());
    EXPECT_FALSE(HotKeyCompositionLayer(request).image(at(1)));

    auto noAttributes = instructionWith(commandShiftC());
    noAttributes->movieAttributes.reset();
    EXPECT_FALSE(layerFor(noAttributes, at(1)).image());
    EXPECT_FALSE(layerFor(noAttributes).image(at(1)));

    EXPECT_FALSE(layerFor(instructionWith(nullptr), at(1)).image());

    auto noScale = instructionWith(commandShiftC());
    noScale->movieAttributes->hotKeyAttributes.scale = 0;
    EXPECT_FALSE(layerFor(noScale).image(at(1)));

    auto noSize = instructionWith(commandShiftC());
    // The height alone would still give caps of 54; a zero width is enough to draw nothing.
    noSize->internalrenderSize = {0, 1080};
    EXPECT_FALSE(layerFor(noSize).image(at(1)));
}

} // namespace
} // namespace corvane
