#include "platform/capture/CaptureClock.h"
#include "platform/capture/MouseAndKeyboardAttachment.h"
#include "platform/capture/X11Displays.h"
#include "platform/capture/X11ScreenInput.h"
#include "tests/support/X11TestInput.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace corvane {
namespace {

using testing::VirtualDisplay;
using testing::X11TestInput;
using namespace std::chrono_literals;

// What a running input delivered: every frame's time, and the last few frames themselves.
class FrameSink {
public:
    CaptureInput::SampleHandler handler()
    {
        return [this](SampleBuffer sample) {
            std::lock_guard lock(mutex_);
            times_.push_back(sample.presentationTime);
            recent_.push_back(std::move(sample));
            if (recent_.size() > 3) recent_.pop_front();
            arrived_.notify_all();
        };
    }

    // The first frame from now on that satisfies the condition; none after the timeout.
    std::optional<SampleBuffer> next(const std::function<bool(const SampleBuffer&)>& wanted = {},
                                     std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex_);
        std::size_t seen = times_.size();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (arrived_.wait_until(lock, deadline, [&] { return times_.size() > seen; })) {
            seen = times_.size();
            if (!wanted || wanted(recent_.back())) return recent_.back();
        }
        return std::nullopt;
    }

    std::vector<RationalTime> times() const
    {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<RationalTime> times_;
    std::deque<SampleBuffer> recent_;
};

// The BGR0 bytes of a frame's pixel as 0xRRGGBB.
std::uint32_t pixel(const SampleBuffer& sample, int x, int y)
{
    const std::uint8_t* bytes = sample.frame->data[0] + y * sample.frame->linesize[0] + x * 4;
    return std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[0];
}

constexpr std::uint32_t rootColour = 0x3366cc;
constexpr std::uint32_t windowColour = 0xdd2211;

// One X server for the suite: a blue root with a red window at (100, 50), 200 × 100.
class X11ScreenInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        display_ = new VirtualDisplay;
        ASSERT_TRUE(display_->ready());
        // Connected first: the server starts afresh, with a black root, when its last client leaves.
        input_ = new X11TestInput(display_->name().toStdString());
        ASSERT_TRUE(input_->ready());
        display_->run("xsetroot", {"-solid", "#3366cc"});
        input_->showWindow(100, 50, 200, 100, windowColour);
    }
    static void TearDownTestSuite()
    {
        delete input_;
        delete display_;
    }

    X11Session session() const { return {.displayName = display_->name().toStdString(), .sessionType = "x11"}; }

    std::unique_ptr<ScreenInput> openFirstDisplay()
    {
        const auto displays = screenDisplays(session());
        EXPECT_TRUE(displays && displays->size() == 1);
        if (!displays || displays->empty()) return nullptr;
        auto screen = makeScreenInput(displays->front().displayId, session());
        EXPECT_TRUE(screen.has_value());
        return screen ? std::move(*screen) : nullptr;
    }

    static inline VirtualDisplay* display_ = nullptr;
    static inline X11TestInput* input_ = nullptr;
};

// The whole display arrives as BGR0 frames of its size, stamped on the capture clock in order,
// each lasting the frame step; nothing arrives after stop().
TEST_F(X11ScreenInputTest, GrabsTheDisplayOnTheCaptureClock)
{
    const auto screen = openFirstDisplay();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->displayBounds(), QRectF(0, 0, 640, 480));
    EXPECT_EQ(screen->backingScale(), QSizeF(1, 1));
    EXPECT_EQ(screen->minFrameDuration(), RationalTime(1, 60));
    EXPECT_EQ(screen->ports(), std::vector{MediaType::video});

    FrameSink sink;
    const RationalTime before = captureClockNow();
    ASSERT_TRUE(screen->start(sink.handler()));
    EXPECT_EQ(screen->start(sink.handler()).error(), CaptureInputError::alreadyRunning);
    std::optional<SampleBuffer> frame;
    for (int count = 0; count < 6; ++count) frame = sink.next();
    screen->stop();
    const RationalTime after = captureClockNow();
    EXPECT_FALSE(screen->isRunning());

    ASSERT_TRUE(frame && frame->hasFormat());
    EXPECT_EQ(frame->mediaType, MediaType::video);
    EXPECT_EQ(frame->frame->format, AV_PIX_FMT_BGR0);
    EXPECT_EQ(frame->width(), 640);
    EXPECT_EQ(frame->height(), 480);
    EXPECT_EQ(frame->duration, RationalTime(1, 60));
    EXPECT_EQ(pixel(*frame, 10, 10), rootColour);
    EXPECT_EQ(pixel(*frame, 639, 479), rootColour);
    EXPECT_EQ(pixel(*frame, 100, 50), windowColour);
    EXPECT_EQ(pixel(*frame, 299, 149), windowColour);
    EXPECT_EQ(pixel(*frame, 300, 150), rootColour);

    const auto times = sink.times();
    ASSERT_GE(times.size(), 6u);
    EXPECT_EQ(times.front().timeScale, captureClockTimeScale);
    EXPECT_GE(times.front().value, before.value);
    EXPECT_LE(times.back().value, after.value);
    for (std::size_t index = 1; index < times.size(); ++index) EXPECT_GT(times[index].value, times[index - 1].value);

    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sink.times().size(), times.size());
}

// A stopped input starts again, with the frame step it was given.
TEST_F(X11ScreenInputTest, StartsAgainAfterStop)
{
    const auto screen = openFirstDisplay();
    ASSERT_TRUE(screen);
    FrameSink sink;
    ASSERT_TRUE(screen->start(sink.handler()));
    ASSERT_TRUE(sink.next());
    screen->stop();
    screen->setMinFrameDuration(RationalTime(1, 30));
    ASSERT_TRUE(screen->start(sink.handler()));
    const auto frame = sink.next();
    screen->stop();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->duration, RationalTime(1, 30));
}

// The attachment follows the pointer, its buttons and the held modifiers, while the frame itself
// shows no cursor; frames showing one cursor share its shape, and a new cursor brings a new shape.
TEST_F(X11ScreenInputTest, AttachmentFollowsThePointer)
{
    const auto screen = openFirstDisplay();
    ASSERT_TRUE(screen);
    FrameSink sink;
    ASSERT_TRUE(screen->start(sink.handler()));
    const auto attachmentOf = [](const SampleBuffer& sample) -> const MouseAndKeyboardAttachment& {
        return *sample.mouseAndKeyboard;
    };

    input_->movePointer(123, 45);
    input_->pressButton(1);
    input_->pressButton(3);
    input_->pressKey(XKB_KEY_Shift_L);
    const auto pressed = sink.next([&](const SampleBuffer& sample) {
        // The first frame that shows all three: the server may grab between the injections.
        return attachmentOf(sample).cursorPositionX == 123.0 && attachmentOf(sample).mouseButtonState == 3 &&
               attachmentOf(sample).keyboardModifiers == ModifierFlags::shift;
    });
    input_->releaseKey(XKB_KEY_Shift_L);
    input_->releaseButton(3);
    input_->releaseButton(1);
    const auto released = sink.next([&](const SampleBuffer& sample) {
        return attachmentOf(sample).mouseButtonState == 0 && attachmentOf(sample).keyboardModifiers == 0u;
    });
    input_->setRootCursor(68);
    const auto changed = sink.next([&](const SampleBuffer& sample) {
        return released && attachmentOf(sample).cursor != attachmentOf(*released).cursor;
    });
    screen->stop();

    ASSERT_TRUE(pressed && released && changed);
    const auto& attachment = attachmentOf(*pressed);
    EXPECT_TRUE(attachment.propagate);
    EXPECT_EQ(attachment.cursorPositionY, 45.0);
    EXPECT_EQ(attachment.keyboardModifiers, ModifierFlags::shift);
    EXPECT_EQ(attachment.cursorScale, 1.0);
    ASSERT_TRUE(attachment.cursor);
    EXPECT_FALSE(attachment.cursor->image.isNull());
    EXPECT_EQ(attachment.cursor->image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(attachment.cursor->size, QSizeF(attachment.cursor->image.size()));
    EXPECT_EQ(attachmentOf(*released).cursor, attachment.cursor); // shared, not fetched again
    for (const QPoint around : {QPoint(123, 45), QPoint(121, 43), QPoint(126, 48)})
        EXPECT_EQ(pixel(*pressed, around.x(), around.y()), rootColour) << "the frame shows no cursor";

    const auto& newCursor = attachmentOf(*changed).cursor;
    ASSERT_TRUE(newCursor);
    EXPECT_NE(newCursor->name, attachment.cursor->name);
    // The left pointer's hot spot is its tip, at the image's top-left part.
    EXPECT_LT(newCursor->hotSpot.x(), newCursor->size.width() / 2);
}

// A crop rectangle, with its origin at the display's bottom left, records that part of the
// screen: 20 pixels of the root on the left, then the window.
TEST_F(X11ScreenInputTest, CropRecordsThePartOfTheDisplay)
{
    const auto screen = openFirstDisplay();
    ASSERT_TRUE(screen);
    screen->setCropRect(QRectF(80, 330, 240, 100));
    FrameSink sink;
    ASSERT_TRUE(screen->start(sink.handler()));
    const auto cropped = sink.next();
    screen->setCropRect(QRectF());
    const auto whole = sink.next([](const SampleBuffer& sample) { return sample.width() == 640; });
    screen->stop();

    ASSERT_TRUE(cropped && whole);
    EXPECT_EQ(cropped->width(), 240);
    EXPECT_EQ(cropped->height(), 100);
    EXPECT_EQ(pixel(*cropped, 19, 0), rootColour);
    EXPECT_EQ(pixel(*cropped, 20, 0), windowColour);
    EXPECT_EQ(pixel(*cropped, 219, 99), windowColour);
    EXPECT_EQ(pixel(*cropped, 220, 99), rootColour);
    EXPECT_EQ(whole->height(), 480);
}

TEST(CaptureRectangleTest, FlipsAndClipsTheCrop)
{
    const QRect second(640, 100, 800, 600); // a display right of another, lower down
    const struct {
        QRectF crop;
        QRect expected;
    } cases[] = {
        {QRectF(), second},
        {QRectF(0, 0, 800, 600), second},
        {QRectF(0, 0, 100, 50), QRect(640, 650, 100, 50)},     // bottom-left corner
        {QRectF(700, 550, 100, 50), QRect(1340, 100, 100, 50)}, // top-right corner
        {QRectF(10.5, 20.25, 100, 50), QRect(650, 629, 101, 51)},
        {QRectF(-50, -50, 100, 100), QRect(640, 650, 50, 50)},  // clipped to the display
        {QRectF(900, 0, 100, 100), second},                     // wholly outside
        {QRectF(10, 10, 0, 40), second},                        // empty
    };
    for (const auto& [crop, expected] : cases)
        EXPECT_EQ(captureRectangle(second, crop), expected) << crop.x() << "," << crop.y();
}

// Refusals name their reason: an id that is no output, no X server, a Wayland session.
TEST_F(X11ScreenInputTest, RefusesWhereFramesWouldBeBlack)
{
    const std::string name = display_->name().toStdString();
    const struct {
        X11Session session;
        std::uint32_t displayId;
        CaptureInputError expected;
    } cases[] = {
        {{name, "x11"}, 0xdeadbeef, CaptureInputError::deviceUnavailable},
        {{std::nullopt, std::nullopt}, 0, CaptureInputError::noXServer},
        {{std::nullopt, "wayland"}, 0, CaptureInputError::noXServer},
        {{":9876", "x11"}, 0, CaptureInputError::noXServer},
        {{name, "wayland"}, 0, CaptureInputError::waylandSession},
    };
    for (const auto& [session, displayId, expected] : cases) {
        const auto screen = makeScreenInput(displayId, session);
        ASSERT_FALSE(screen.has_value());
        EXPECT_EQ(screen.error(), expected) << session.displayName.value_or("-") << " " << displayId;
    }
    EXPECT_EQ(screenDisplays({std::nullopt, std::nullopt}).error(), CaptureInputError::noXServer);
}

} // namespace
} // namespace corvane
