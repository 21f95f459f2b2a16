/*
 * Checks how frames and key presses turn into the entries of an input recording. The helpers build
 * sample buffers, pointer attachments and cursor shapes, while the fixture owns a recorder fed by
 * a fake tap and a recording that frames are added to. Control runs in a fixed order: keys are
 * delivered to the tap first, then frames are recorded together with that recorder, and the result
 * is read back mostly as encoded JSON. The clock value and the tap's state are shared between the
 * fixture and the recorder, so a test decides exactly when a key was pressed relative to a frame.
 */
#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "CorvaneCore/capture/Metadata.h"
#include "InputMetadataTesting.h"
#include "platform/capture/ModifierFlags.h"
#include "platform/capture/MouseAndKeyboardAttachment.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

// Matches the denominator that frame() and pressAt() give their times, so a quarter second is
// exactly 250'000'000 units and the edge of a time window can be tested to the unit.
constexpr std::int64_t captureSecond = 1'000'000'000; // capture clock units

SampleBuffer frame(std::int64_t nanoseconds, std::shared_ptr<MouseAndKeyboardAttachment> attachment)
{
    SampleBuffer buffer;
    buffer.presentationTime = RationalTime(nanoseconds, 1'000'000'000);
    buffer.mouseAndKeyboard = std::move(attachment);
    return buffer;
}

std::shared_ptr<MouseAndKeyboardAttachment> pointerAt(double x, double y, std::int64_t buttons)
{
    auto attachment = std::make_shared<MouseAndKeyboardAttachment>();
    attachment->cursorPositionX = x;
    attachment->cursorPositionY = y;
    attachment->mouseButtonState = buttons;
    return attachment;
}

// Shapes made here differ in name and fill colour alone, so one pixel is enough to tell which of
// two same-named shapes a recording kept.
std::shared_ptr<const CursorShape> cursorShape(const std::string& name, QColor color)
{
    auto shape = std::make_shared<CursorShape>();
    shape->name = name;
    shape->image = QImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    shape->image.fill(color);
    shape->hotSpot = {0.5, 1};
    shape->size = {2, 2};
    return shape;
}

// A metadata recording frames with a recorder over a fake tap whose clock the test sets.
class MetadataRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { recorder.start(); }

    void pressAt(std::int64_t nanoseconds, std::uint16_t keyCode, std::uint64_t flags, std::string characters)
    {
        // The clock is set before the key is delivered, because the recorder asks for the time
        // through its callback; in the other order the key would carry the time of the previous
        // press.
        now = RationalTime(nanoseconds, 1'000'000'000);
        ASSERT_TRUE(deliver(*tap, keyDown(keyCode, flags, std::move(characters))));
    }

    // Encodes the recording afresh on each call, so the tests judge the written values and not the
    // in-memory members.
    Json entries() const { return encodeValue(metadata).value()["entries"]; }

    // Members are initialised in the order of declaration: tap must stay above recorder, whose
    // initialiser copies this pointer into the fake tap.
    std::shared_ptr<FakeKeyEventTap::State> tap = std::make_shared<FakeKeyEventTap::State>();
    RationalTime now = RationalTime::zero();
    // The clock callback captures this and reads now at call time, so assigning now is enough to
    // move the recorder's clock.
    KeyDownEventsRecorder recorder{std::make_unique<FakeKeyEventTap>(tap), [this] { return now; }};
    Metadata metadata;
};

TEST_F(MetadataRecordingTest, FramesWithoutAUsableAttachmentAddNothing)
{
    metadata.record(frame(1, nullptr), recorder);
    auto hidden = pointerAt(1, 1, 0);
    hidden->propagate = false;
    metadata.record(frame(2, hidden), recorder);
    SampleBuffer untimed = frame(3, pointerAt(1, 1, 0));
    untimed.presentationTime = RationalTime::invalid();
    metadata.record(untimed, recorder);
    EXPECT_EQ(entries().size(), 0u);
}

TEST_F(MetadataRecordingTest, MouseLocationInFramePixels)
{
    // A display at (100, 50) in global points, the area from (10, 20) inside it, 2 pixels per
    // point across and 1.5 down.
    metadata.setRefRect({100, 50, 800, 600});
    metadata.setOrigin({10, 20});
    metadata.setRatio({2, 1.5});
    metadata.record(frame(1, pointerAt(130, 90, 1)), recorder);

    // Without a position (or without a button state) the entry is at (0, 0), no button.
    auto noPosition = std::make_shared<MouseAndKeyboardAttachment>();
    noPosition->mouseButtonState = 1;
    noPosition->cursor = cursorShape("beam", Qt::blue);
    noPosition->keyboardModifiers = ModifierFlags::option | ModifierFlags::function;
    metadata.record(frame(2, noPosition), recorder);
    auto noButtons = pointerAt(130, 90, 0);
    noButtons->mouseButtonState.reset();
    metadata.record(frame(3, noButtons), recorder);

    const Json recorded = entries();
    ASSERT_EQ(recorded.size(), 3u);
    // Across: (130 - 100 - 10) * 2 = 40. Down: (90 - 50 - 20) * 1.5 = 30. The display and area
    // origins are taken off in points before the ratio turns the rest into pixels.
    EXPECT_EQ(recorded[0]["mouseLocation"], Json::parse("[40.0, 30.0]"));
    EXPECT_EQ(recorded[0]["mouseButtonState"], 1);
    EXPECT_EQ(recorded[1]["mouseLocation"], Json::parse("[0.0, 0.0]"));
    EXPECT_EQ(recorded[1]["mouseButtonState"], 0);
    EXPECT_EQ(recorded[1]["cursorString"], "beam"); // still with cursor and modifiers
    EXPECT_EQ(recorded[1]["modifiers"], 2);        // a frame's flags never give `function`
    EXPECT_EQ(recorded[2]["mouseLocation"], Json::parse("[0.0, 0.0]"));
}

TEST_F(MetadataRecordingTest, OneCursorRecordPerCursorWithItsLastPicture)
{
    auto red = pointerAt(1, 1, 0);
    red->cursor = cursorShape("arrow", Qt::red);
    auto green = pointerAt(1, 1, 0);
    green->cursor = cursorShape("arrow", Qt::green);
    green->cursorScale = 2;
    metadata.record(frame(0, red), recorder);
    metadata.record(frame(captureSecond, green), recorder);

    const Json json = encodeValue(metadata).value();
    EXPECT_EQ(json["cursors"].size(), 1u);
    // The first frame carries no scale, and its entry is written with 1.
    EXPECT_EQ(json["entries"][0]["cursorScale"], 1.0);
    EXPECT_EQ(json["entries"][1]["cursorScale"], 2.0);
    EXPECT_EQ(json["entries"][1]["cursorSize"], Json::parse("[2.0, 2.0]"));
    // The first entry's cursor shows the picture of the last frame that showed it.
    const auto infos = metadata.inputInfos(RationalTime(1, 2));
    // Half a second lies between the frames at 0 and 1 second, so the first entry applies.
    ASSERT_TRUE(infos && infos->cursorImage);
    EXPECT_EQ(infos->cursorImage->pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(infos->cursorHotSpot, (wren::Point{0.5, 1}));
}

// A key press belongs to every frame up to a quarter of a second after it.
TEST_F(MetadataRecordingTest, KeyPressedWithinAQuarterSecondBeforeTheFrame)
{
    const std::int64_t frameTime = 10 * captureSecond;
    // Both ends of the window count: with the frame at 10'000'000'000, a press at 9'750'000'000
    // belongs and one at 9'749'999'999 does not.
    const struct {
        const char* name;
        std::int64_t pressedAt;
        bool belongs;
    } cases[] = {
        {"at the frame", frameTime, true},
        {"a quarter second before", frameTime - captureSecond / 4, true},
        {"one unit more before", frameTime - captureSecond / 4 - 1, false},
        {"after the frame", frameTime + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives each turn of the loop; without this, the key pressed at the frame
        // in the first case would still be found in the third.
        recorder.removeAll();
        Metadata recording;
        pressAt(c.pressedAt, 8, ModifierFlags::command | ModifierFlags::shift, "C");
        auto attachment = pointerAt(1, 1, 0);
        attachment->keyboardModifiers = ModifierFlags::control;
        recording.record(frame(frameTime, attachment), recorder);
        const Json entry = encodeValue(recording).value()["entries"][0];
        EXPECT_EQ(entry["keyCode"], c.belongs ? 8 : 0);
        EXPECT_EQ(entry["key"], c.belongs ? "C" : "");
        // The key's own modifiers replace the frame's.
        EXPECT_EQ(entry["modifiers"], c.belongs ? 9 : 4);
    }
}

TEST_F(MetadataRecordingTest, TheOldestKeyOfTheWindowWins)
{
    // The keys fall at 0.875 and 0.9375 seconds. The second frame, at 1.125 seconds, has a window
    // that opens at exactly 0.875, so "b" is still inside it and wins again.
    pressAt(captureSecond - captureSecond / 8, 11, ModifierFlags::command, "b");
    pressAt(captureSecond - captureSecond / 16, 8, ModifierFlags::command, "c");
    metadata.record(frame(captureSecond, pointerAt(0, 0, 0)), recorder);
    metadata.record(frame(captureSecond + captureSecond / 8, pointerAt(0, 0, 0)), recorder);
    const Json recorded = entries();
    EXPECT_EQ(recorded[0]["key"], "b");
    EXPECT_EQ(recorded[1]["key"], "b"); // not consumed: the next frame carries it too
}

} // namespace
} // namespace corvane
