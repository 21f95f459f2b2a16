/*
 * Checks how the camera bubble's attributes are read from and written to JSON, and how fitted()
 * adapts them to a camera frame. The coding tests go through the decode and encode helpers: absent
 * members take defaults, while a malformed one fails the record with its path. The fit tests run
 * one body over a table of shapes and frame sizes.
 */
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;
using BorderType = VideoCommentAttributes::BorderType;

// Shared by the empty-object test and the round trip, so both are held to the same values.
void expectDefaults(const VideoCommentAttributes& bubble)
{
    EXPECT_EQ(bubble.borderType, BorderType::circle);
    EXPECT_EQ(bubble.borderAttributes.color.hexString(), "#FFFFFFFF");
    EXPECT_EQ(bubble.borderAttributes.width, 10);
    EXPECT_EQ(bubble.borderAttributes.unit, ValueUnit::pixel);
    EXPECT_EQ(bubble.borderAttributes.cornerRadius, 0);
    EXPECT_EQ(bubble.faceSize, (wren::Size{400, 400}));
    EXPECT_EQ(bubble.size, (wren::Size{300, 300}));
    EXPECT_EQ(bubble.zoom, 1.0);
    EXPECT_EQ(bubble.padding, Padding(150));
    EXPECT_EQ(bubble.position, Position::bottomLeft);
    EXPECT_TRUE(bubble.effects.empty());
}

TEST(VideoCommentAttributesCoding, EmptyObjectReadsAsDefaults) { expectDefaults(decodedOrDefault<VideoCommentAttributes>("{}")); }

TEST(VideoCommentAttributesCoding, DefaultsWriteEightKeysAndReadBack)
{
    const Json json = encodedOrNull(VideoCommentAttributes{});
    // Compares a whole vector, so an extra key, a missing one or a different order from keysOf
    // fails.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"borderType", "borderAttributes", "faceSize", "size", "zoom",
                                                       "padding", "position", "effects"}));
    EXPECT_EQ(json["borderType"], "circle");
    EXPECT_EQ(json["faceSize"], Json::parse("[400,400]"));
    auto again = decodeJson<VideoCommentAttributes>(json);
    ASSERT_TRUE(again.has_value());
    expectDefaults(*again);
}

// The two sizes are read independently: setting size to 200 × 200 must leave faceSize at 400 ×
// 400.
TEST(VideoCommentAttributesCoding, EachSizeKeepsItsOwnDefault)
{
    const auto sized = decodedOrDefault<VideoCommentAttributes>(R"({"size":[200,200]})");
    EXPECT_EQ(sized.size, (wren::Size{200, 200}));
    EXPECT_EQ(sized.faceSize, (wren::Size{400, 400}));
    const auto both = decodedOrDefault<VideoCommentAttributes>(R"({"size":[200,100],"faceSize":[640,480]})");
    EXPECT_EQ(both.size, (wren::Size{200, 100}));
    EXPECT_EQ(both.faceSize, (wren::Size{640, 480}));
    EXPECT_EQ(decodedOrDefault<VideoCommentAttributes>(R"({"borderType":"square"})").borderType, BorderType::square);
}

// One bad member fails the whole record instead of falling back to its default. Names are
// case-sensitive, a number in quotes is no number, and the path leads to the innermost member,
// with list positions as in effects[0].
TEST(VideoCommentAttributesCoding, MalformedMembersFailTheRecord)
{
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"borderType":"Circle"})", "borderType"},
             {R"({"borderType":"oval"})", "borderType"},
             {R"({"size":[200]})", "size"},
             {R"({"zoom":"2"})", "zoom"},
             {R"({"position":"center"})", "position"},
             {R"({"padding":{"top":true}})", "padding.top"},
             {R"({"effects":[{"exitTimingFunction":"bounce"}]})", "effects[0].exitTimingFunction"},
         })
        EXPECT_EQ(decodeFailurePath<VideoCommentAttributes>(text), path) << text;
}

// Rows fill these fields by position, so their order matters. The video size is the camera frame
// handed to fitted(); the last three fields are the expected results.
struct FitCase {
    const char* name;
    BorderType type;
    wren::Size size;
    double cornerRadius;
    wren::Size video;
    wren::Size fittedSize;
    wren::Size fittedFace;
    double fittedRadius;
};

class VideoCommentFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(VideoCommentFitTest, SetsUpCornersAndHeightsForTheShape)
{
    VideoCommentAttributes bubble;
    bubble.borderType = GetParam().type;
    bubble.size = GetParam().size;
    bubble.borderAttributes.cornerRadius = GetParam().cornerRadius;
    // Not the default of 1, so the check below shows that fitted() carries the zoom over.
    bubble.zoom = 2;
    const auto fitted = bubble.fitted(GetParam().video.width, GetParam().video.height);
    EXPECT_EQ(fitted.size, GetParam().fittedSize);
    EXPECT_EQ(fitted.faceSize, GetParam().fittedFace);
    EXPECT_EQ(fitted.borderAttributes.cornerRadius, GetParam().fittedRadius);
    EXPECT_EQ(fitted.borderAttributes.width, 10);
    EXPECT_EQ(fitted.zoom, 2);
    EXPECT_EQ(fitted.borderType, GetParam().type);
}

// A rectangle takes the camera's proportions: 300 · 1080 / 1920 = 168.75 and 400 · 1080 / 1920 =
// 225. Other shapes keep their heights. The radius is half the height for a circle (200 / 2 =
// 100), unchanged for custom and 0 for square and rectangle, even when the frame is empty. Each
// row's name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoCommentFitTest,
    ::testing::Values(
        FitCase{"rectangleFollowsTheCamera", BorderType::rectangle, {300, 300}, 7, {1920, 1080}, {300, 168.75}, {400, 225}, 0},
        FitCase{"circleRoundsByHalfTheHeight", BorderType::circle, {300, 200}, 7, {1920, 1080}, {300, 200}, {400, 400}, 100},
        FitCase{"customKeepsItsRadius", BorderType::custom, {300, 300}, 12, {1920, 1080}, {300, 300}, {400, 400}, 12},
        FitCase{"squareIsSquare", BorderType::square, {300, 300}, 12, {1920, 1080}, {300, 300}, {400, 400}, 0},
        // A camera frame without extent has no proportions: the heights stay.
        FitCase{"rectangleOfZeroHeightFrame", BorderType::rectangle, {300, 300}, 7, {1920, 0}, {300, 300}, {400, 400}, 0},
        FitCase{"rectangleOfZeroWidthFrame", BorderType::rectangle, {300, 300}, 7, {0, 1080}, {300, 300}, {400, 400}, 0},
        FitCase{"rectangleOfEmptyFrame", BorderType::rectangle, {300, 300}, 7, {0, 0}, {300, 300}, {400, 400}, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace corvane
