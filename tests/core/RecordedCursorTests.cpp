/*
 * Checks how the recorded mouse cursor is sized, placed, animated on clicks and looked up in time.
 * Recordings are built as JSON and imported as Metadata, then a black frame is composed with them
 * and the green cursor is found again by its bounding box. Exact figures are checked on the
 * placement and clickScale functions directly, while the composed frames show that the compositor
 * applies them. Frame boxes count y from the top, but placement counts it upwards.
 */
#include "CorvaneCore/composition/RecordedCursor.h"

#include "CorvaneCore/capture/Metadata.h"
#include "tests/core/CompositorTesting.h"
#include "tests/core/InputMetadataTesting.h"

#include <gtest/gtest.h>


#include <cmath>
#include <limits>

namespace corvane {
namespace {

using testing::at;
using testing::compose;
using testing::ComposedFrame;
using testing::entry;
using testing::EntrySpec;

// Plain green on the black frame lets cursorBox find the cursor by its green channel alone.
QImage cursorPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::green);
    return image;
}

// A recording whose every entry shows the picture as the cursor "arrow", recorded at the size in
// points with the hot spot; entries start at an absolute time of 1000 s.
std::shared_ptr<Metadata> cursorMetadata(const std::vector<EntrySpec>& entries, const QImage& image,
                                         wren::Size recordedSize, wren::Point hotSpot)
{
    Json list = Json::array();
    for (const EntrySpec& spec : entries)
        list.push_back(testing::entryRecord(spec, {"arrow", recordedSize, 1}));
    // The key must be the name that the entry records carry, as it ties each entry to its picture.
    const Json cursors{{"arrow", testing::cursorRecord(image, hotSpot.x, hotSpot.y)}};
    auto metadata = Metadata::import(Json{{"cursors", cursors}, {"entries", list}}.dump());
    metadata->buildMousePath();
    return metadata;
}

// A black frame of 200 × 100 laid out as it is, with the movie's cursor size.
ComposedFrame composeWithCursor(std::shared_ptr<const Metadata> metadata, RationalTime time,
                                wren::Size cursorSize = {24, 24}, MediaTime startTime = MediaTime::zero())
{
    // Each call has its own instruction and compositor, so nothing carries over from one composed
    // frame to the next.
    auto instruction = testing::plainInstruction({200, 100});
    instruction->metadata = std::move(metadata);
    instruction->movieAttributes->cursorAttributes.size = cursorSize;
    instruction->movieAttributes->startTime = startTime;
    CorvaneVideoCompositor compositor;
    return compose(compositor, instruction, {{1, testing::solidFrame(200, 100, {0, 0, 0, 255})}}, time);
}

// Edge pixels blended to half green or less are left out, so the box can be about a pixel off when
// the cursor does not fall on whole pixels.
testing::Box cursorBox(const ComposedFrame& frame)
{
    return testing::boxWhere(frame, [](Rgba8 p, int, int) { return p.g > 128; });
}

TEST(RecordedCursor, ScalesTheLargerSideOfThePictureToTheCursorSize)
{
    struct Case {
        double width, height;
        wren::Size cursorSize;
        double drawnWidth, drawnHeight;
    };
    // The larger side picks which cursor dimension counts, and one factor scales both sides. For
    // 32 × 48 with {24, 40} the height decides: 40 / 48 is 5/6, and 32 × 5/6 is 80/3.
    const Case cases[] = {
        {32, 48, {24, 24}, 16, 24},
        {48, 32, {24, 24}, 24, 16},
        {32, 48, {24, 40}, 80.0 / 3, 40},
        {32, 32, {24, 40}, 24, 24}, // a square picture takes the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ImageRect extent{0, 0, c.width, c.height};
        // The hot spot and the mouse point are both zero here, so that the size alone is under
        // test.
        const auto transform = recordedcursor::placement(extent, c.cursorSize, {c.width, c.height}, {0, 0}, {0, 0},
                                                         ImageRect{0, 0, 200, 100});
        ASSERT_TRUE(transform);
        const ImageRect drawn = transform->mapRect(extent);
        EXPECT_NEAR(drawn.width, c.drawnWidth, 1e-9);
        EXPECT_NEAR(drawn.height, c.drawnHeight, 1e-9);
    }

    // The first case again, now through the import and the compositor.
    const ComposedFrame frame =
        composeWithCursor(cursorMetadata({entry(0), entry(1)}, cursorPicture(32, 48), {32, 48}, {0, 0}), at(0.5));
    ASSERT_TRUE(frame.composed());
    const testing::Box box = cursorBox(frame);
    EXPECT_EQ(box.width(), 16);
    EXPECT_EQ(box.height(), 24);
}

TEST(RecordedCursor, PutsTheHotSpotOnTheMousePoint)
{
    // A picture of twice the points: the hot spot of (4, 6) points lies (4, 6) pixels into the
    // 16 × 24 cursor drawn.
    const auto metadata = cursorMetadata({entry(0).withLocation({100, 50}), entry(1).withLocation({100, 50})},
                                         cursorPicture(32, 48), {16, 24}, {4, 6});
    const ComposedFrame frame = composeWithCursor(metadata, at(0.5));
    const testing::Box box = cursorBox(frame);
    // The hot spot is taken off the mouse point: 100 - 4 is 96 and 50 - 6 is 44.
    EXPECT_EQ(box.left, 96);
    EXPECT_EQ(box.top, 44);
    EXPECT_EQ(box.width(), 16);
    EXPECT_EQ(box.height(), 24);

    // Inside a frame placed elsewhere, the mouse point moves with the frame.
    const auto placed = recordedcursor::placement({0, 0, 32, 48}, {24, 24}, {16, 24}, {4, 6}, {100, 50},
                                                  ImageRect{30, 40, 200, 100});
    ASSERT_TRUE(placed);
    const ImageRect drawn = placed->mapRect({0, 0, 32, 48});
    EXPECT_NEAR(drawn.minX(), 30 + 96, 1e-9);
    // With y counted upwards, the frame's top edge is at 40 + 100. The cursor's top lies 44 below
    // it, so its upper edge is at 96.
    EXPECT_NEAR(drawn.maxY(), 40 + 100 - 44, 1e-9);
}

TEST(RecordedCursor, ShrinksAndGrowsBackInTheFirstHalfSecondOfAClick)
{
    const TimeRange click{at(10), at(2)};
    // The scale falls evenly from 1 to 0.6 in a quarter of a second and rises again in the next.
    // At 10.125, half way down, it is 1 - 0.4 / 2 = 0.8. The click lasts 2 s, yet the animation is
    // over at 10.5: its length does not follow the click's.
    const std::pair<double, double> scales[] = {{10, 1.0},   {10.125, 0.8}, {10.25, 0.6},
                                                {10.375, 0.8}, {10.5, 1.0},  {11, 1.0}};
    for (const auto& [time, scale] : scales)
        EXPECT_NEAR(recordedcursor::clickScale(at(time), click), scale, 1e-9) << time;

    // About the hot spot, in the composed frame.
    const wren::Point mouse{100, 50};
    // The button is down in the entries at 10 and 11 and up at 12, which makes the same click as
    // the range above.
    const auto metadata = cursorMetadata({entry(0).withLocation(mouse), entry(10).withLocation(mouse).withButtons(1),
                                          entry(11).withLocation(mouse).withButtons(1), entry(12).withLocation(mouse)},
                                         cursorPicture(32, 48), {16, 24}, {4, 6});
    const testing::Box full = cursorBox(composeWithCursor(metadata, at(10.5)));
    const testing::Box shrunk = cursorBox(composeWithCursor(metadata, at(10.25)));
    EXPECT_EQ(full.width(), 16);
    EXPECT_NEAR(shrunk.width(), 16 * 0.6, 1);
    EXPECT_NEAR(shrunk.height(), 24 * 0.6, 1);
    // The distance to the hot spot shrinks with the picture, so the left edge moves from 96 to
    // 97.6. Shrinking about the corner would leave it at 96, outside the tolerance of 1.
    EXPECT_NEAR(shrunk.left, 100 - 4 * 0.6, 1);
    EXPECT_NEAR(shrunk.top, 50 - 6 * 0.6, 1);
}

// A press seen in a single entry still shrinks and grows the cursor, and a second press soon
// after starts over.
TEST(RecordedCursor, AnimatesQuickClicksAndBothClicksOfADoubleClick)
{
    const wren::Point mouse{100, 50};
    // Puts the presses between a resting entry at 0 and one at 12, so the moments composed below
    // lie inside the recording. The mouse stays still, which leaves the click as the only cause of
    // a change in size.
    const auto recording = [&](const std::vector<std::pair<double, std::int64_t>>& presses) {
        std::vector<EntrySpec> entries{entry(0).withLocation(mouse)};
        for (const auto& [seconds, buttons] : presses) entries.push_back(entry(seconds).withLocation(mouse).withButtons(buttons));
        entries.push_back(entry(12).withLocation(mouse));
        return cursorMetadata(entries, cursorPicture(32, 48), {16, 24}, {4, 6});
    };
    // The button is up again after 0.05 s, long before the cursor is smallest at 10.25, so the
    // animation has to outlast the press.
    const auto quickClick = recording({{10, 1}, {10.05, 0}});
    const auto doubleClick = recording({{10, 1}, {10.1, 0}, {10.2, 1}, {10.3, 0}});
    struct Case {
        const char* name;
        std::shared_ptr<const Metadata> metadata;
        double time;
        double scale;
    };
    // At 10.15 the first click is 0.15 s old: 1 - 0.4 × 0.15 / 0.25 = 0.76. At 10.45 the second,
    // pressed at 10.2, is 0.25 s old and gives 0.6; an animation still counted from 10 would be at
    // 0.92. It ends at 10.2 + 0.5.
    const Case cases[] = {
        {"quick click, pressed", quickClick, 10.25, 0.6},
        {"quick click, over", quickClick, 10.5, 1},
        {"first click of two", doubleClick, 10.15, 0.76},
        {"second click of two", doubleClick, 10.45, 0.6},
        {"second click of two, over", doubleClick, 10.7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Box cursor = cursorBox(composeWithCursor(c.metadata, at(c.time)));
        EXPECT_NEAR(cursor.width(), 16 * c.scale, 1);
        EXPECT_NEAR(cursor.height(), 24 * c.scale, 1);
    }
}

TEST(RecordedCursor, IsLookedUpAtTheMovieStartPlusTheCompositionTime)
{
    // The hot spot is zero, so the left and top of the box are the mouse point itself.
    const auto metadata = cursorMetadata({entry(0).withLocation({20, 20}), entry(5).withLocation({150, 60}),
                                          entry(6).withLocation({150, 60})},
                                         cursorPicture(32, 48), {32, 48}, {0, 0});
    // Composition time 0 plus a movie start of 5 s reads the recording at 5 s, where the mouse is
    // at (150, 60).
    const testing::Box atStart = cursorBox(composeWithCursor(metadata, at(0), {24, 24}, MediaTime{5, 1}));
    EXPECT_EQ(atStart.left, 150);
    EXPECT_EQ(atStart.top, 60);
    // Time 5 with a start of zero gives the same sum, and so must give the same cursor.
    const testing::Box recorded = cursorBox(composeWithCursor(metadata, at(5)));
    EXPECT_EQ(atStart.left, recorded.left);
    EXPECT_EQ(atStart.top, recorded.top);
    // Without the offset, the first entry itself has no state before it: no cursor.
    EXPECT_TRUE(cursorBox(composeWithCursor(metadata, at(0))).empty());
}

TEST(RecordedCursor, IsLeftOutWhenItHasNoSizeOrTime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto metadata = cursorMetadata({entry(0), entry(1)}, cursorPicture(32, 48), {32, 48}, {0, 0});
    // Differs from the recording above only in its recorded size of zero.
    const auto withoutSize = cursorMetadata({entry(0), entry(1)}, cursorPicture(32, 48), {0, 0}, {0, 0});
    struct Case {
        const char* name;
        std::shared_ptr<const Metadata> metadata;
        wren::Size cursorSize;
        MediaTime startTime;
    };
    // Each row spoils one input. The time rows matter because the start is a floating-point value:
    // NaN and 1e300 have no 64-bit integer form and must be caught before the lookup.
    const Case cases[] = {
        {"no cursor size", metadata, {0, 0}, MediaTime::zero()},
        {"a cursor size of no height", metadata, {24, 0}, MediaTime::zero()},
        {"no recorded size", withoutSize, {24, 24}, MediaTime::zero()},
        {"a start that is no number", metadata, {24, 24}, MediaTime{nan, 1}},
        {"a start beyond 64 bits", metadata, {24, 24}, MediaTime{1e300, 1}},
        {"no metadata", nullptr, {24, 24}, MediaTime::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComposedFrame frame = composeWithCursor(c.metadata, at(0.5), c.cursorSize, c.startTime);
        // A missing cursor must not fail the frame: it is still composed, just without any green.
        ASSERT_TRUE(frame.composed());
        EXPECT_TRUE(cursorBox(frame).empty());
    }
}

} // namespace
} // namespace corvane
