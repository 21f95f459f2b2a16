#include "CorvaneCore/snapshot/Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace corvane {
namespace {

const wren::Size natural{1000, 800};

struct RequestCase {
    const char* text;
    wren::Size expected;
};

std::ostream& operator<<(std::ostream& out, const RequestCase& request) { return out << '"' << request.text << '"'; }

class SizeRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(SizeRequest, ResolvesAgainstTheNaturalSize)
{
    const auto& [text, expected] = GetParam();
    const wren::Size size = Layout::requestedSize(std::string(text), natural);
    EXPECT_DOUBLE_EQ(size.width, expected.width);
    EXPECT_DOUBLE_EQ(size.height, expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, SizeRequest,
    ::testing::Values(RequestCase{"w=1200,h=630", {1200, 630}}, RequestCase{"r=2", {1000, 500}},
                      RequestCase{"h=400,r=2", {800, 400}}, RequestCase{"w=900", {900, 800}},
                      RequestCase{"H=400", {1000, 400}}, RequestCase{"w=100,w=200", {200, 800}},
                      RequestCase{"R=1.91,W=1200", {1200, 1200 / 1.91}}, RequestCase{"r=1.91,h=630", {1.91 * 630, 630}},
                      RequestCase{"w=1200,h=630,r=9", {1200, 630}}, RequestCase{"h=600", {1000, 600}},
                      RequestCase{"w=abc", {1000, 800}}, RequestCase{" w=100", {1000, 800}},
                      RequestCase{"w= 100", {1000, 800}}, RequestCase{"w=100 ", {1000, 800}},
                      RequestCase{"w = 800", {1000, 800}}, RequestCase{"w=800px", {1000, 800}},
                      RequestCase{"x=3", {1000, 800}}, RequestCase{"w=", {1000, 800}}, RequestCase{",,", {1000, 800}},
                      RequestCase{"", {1000, 800}}, RequestCase{"w=1,5", {1, 800}},
                      // strtod's forms: sign, exponent, hexadecimal floating point.
                      RequestCase{"w=+5e2", {500, 800}}, RequestCase{"w=0x1p10", {1024, 800}},
                      RequestCase{"h=.5E3", {1000, 500}}, RequestCase{"w=1.5.5", {1000, 800}}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

// Zero, negative and non-finite items used to be taken: a ratio of 0 asked for an infinite
// canvas, and "inf" or "nan" for one that no renderer can make. They are ignored now.
INSTANTIATE_TEST_SUITE_P(
    UnusableItems, SizeRequest,
    ::testing::Values(RequestCase{"w=0", {1000, 800}}, RequestCase{"w=-0", {1000, 800}},
                      RequestCase{"h=-400", {1000, 800}}, RequestCase{"w=nan", {1000, 800}},
                      RequestCase{"h=NaN", {1000, 800}}, RequestCase{"w=inf", {1000, 800}},
                      RequestCase{"h=-infinity", {1000, 800}}, RequestCase{"r=0", {1000, 800}},
                      RequestCase{"r=-2", {1000, 800}}, RequestCase{"r=inf", {1000, 800}},
                      RequestCase{"r=nan(1)", {1000, 800}}, RequestCase{"w=1e999", {1000, 800}},
                      RequestCase{"w=300,w=0", {300, 800}}, RequestCase{"h=300,r=0", {1000, 300}},
                      RequestCase{"w=0,h=0,r=0", {1000, 800}}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

// Large requests are kept as asked; the renderers refuse a canvas past the area limit, so a
// request is never shrunk in silence.
INSTANTIATE_TEST_SUITE_P(
    Large, SizeRequest,
    ::testing::Values(RequestCase{"w=100000", {100000, 800}}, RequestCase{"h=1e300", {1000, 1e300}},
                      RequestCase{"w=40000,r=2", {40000, 20000}}, RequestCase{"r=0.0001", {1000, 1e7}},
                      RequestCase{"w=16384,h=16384", {16384, 16384}}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

TEST(SizeRequestResolution, NoTextIsTheNaturalSize)
{
    EXPECT_EQ(Layout::requestedSize(std::nullopt, natural), natural);
    // The natural size itself is not the request's to cap.
    EXPECT_EQ(Layout::requestedSize(std::nullopt, wren::Size{30000, 20}), (wren::Size{30000, 20}));
}

// A side made through the ratio can still overflow or vanish from numbers that are each usable
// on their own; such a ratio is left out rather than giving an empty or infinite side.
TEST(SizeRequestResolution, NoSideIsEverEmptyOrInfinite)
{
    for (const char* text : {"r=1e-320", "r=4.9e-324", "r=1e308", "w=1e-300,r=1e300", "h=1e-300,r=1e-300",
                             "w=1e300,r=1e-300", "h=1e300,r=1e300", "w=1e-320,r=1e10", "h=1e300,r=1e-300"}) {
        const wren::Size size = Layout::requestedSize(std::string(text), natural);
        EXPECT_TRUE(std::isfinite(size.width) && size.width > 0) << text << " " << size.width;
        EXPECT_TRUE(std::isfinite(size.height) && size.height > 0) << text << " " << size.height;
    }
    EXPECT_EQ(Layout::requestedSize("w=1e-300,r=1e300", natural), (wren::Size{1e-300, 800}));
}

TEST(SizeRequestParsing, GivesTheValidItemsOrNoRequest)
{
    EXPECT_EQ(Layout::parseImageSize(""), std::nullopt);
    EXPECT_EQ(Layout::parseImageSize(",,,"), std::nullopt);
    EXPECT_EQ(Layout::parseImageSize("x=3"), ImageSizeRequest{});
    EXPECT_EQ(Layout::parseImageSize("w=0,r=nan"), ImageSizeRequest{});
    EXPECT_EQ(Layout::parseImageSize("R=1.5,w=10,,h=20,w=30"), (ImageSizeRequest{1.5, 30, 20}));
    EXPECT_EQ(Layout::parseImageSize(std::string_view("w=10\0,h=5", 9)), (ImageSizeRequest{std::nullopt, std::nullopt, 5}));
}

// ---- Logo size ----

Image pictureOfSize(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return Image(picture);
}

TEST(LogoSize, ShrinksToTheRoomAndTheMaximumHeight)
{
    const struct {
        std::optional<Image> logo;
        double scale;
        double width;
        wren::Size expected;
    } cases[] = {
        {std::nullopt, 1, 440, {0, 0}},
        {Image(), 1, 440, {0, 0}},
        {pictureOfSize(100, 50), 1, 440, {100, 50}},
        {pictureOfSize(100, 50), 2, 440, {200, 100}},
        {pictureOfSize(2000, 1000), 1, 440, {420, 210}},
        {pictureOfSize(100, 600), 1, 440, {100 * 500.0 / 600, 500}},
        {pictureOfSize(100, 250), 2, 440, {200, 500}}, // exactly as high as the maximum: factor 1
        {pictureOfSize(400, 100), 1, 420, {400, 100}}, // fills the room exactly
        {pictureOfSize(100, 50), 1, 10, {0, 0}},       // no room left beside the padding
    };
    for (const auto& [logo, scale, width, expected] : cases) {
        const wren::Size size = Layout::logoSize(logo, scale, Padding(10), width);
        EXPECT_DOUBLE_EQ(size.width, expected.width) << width << " scale " << scale;
        EXPECT_DOUBLE_EQ(size.height, expected.height) << width << " scale " << scale;
    }
    EXPECT_EQ(maximumLogoSize, (wren::Size{500, 500}));
}

} // namespace
} // namespace corvane
