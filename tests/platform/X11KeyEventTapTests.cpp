/*
 * Injects key presses into a virtual X server and checks the events that the key event tap hands
 * to its handler. The events are gathered in a sink guarded by a mutex, where the test waits for
 * an expected number of them before it stops the tap and compares. The cases cover the translation
 * of keys, modifiers and characters, the time stamps, a restart after a stop, and the refusal to
 * start without a usable X server.
 */
#include "platform/system/KeyCodes.h"
#include "platform/capture/CaptureClock.h"
#include "platform/capture/X11KeyEventTap.h"
#include "tests/support/X11TestInput.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace corvane {
namespace {

using testing::VirtualDisplay;
using testing::X11TestInput;
using namespace std::chrono_literals;

// Collects events under a lock, so the handler may run on a different thread from the test. The
// handler refers to this object, which must therefore exist for as long as the handler can be
// called.
class KeySink {
public:
    KeyEventTap::Handler handler()
    {
        return [this](const KeyEvent& event) {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            arrived_.notify_all();
        };
    }

    // The events received once there are `count` of them (or after the timeout), and forgets them.
    std::vector<KeyEvent> take(std::size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex_);
        // The count is a minimum, so more events may come back; after a timeout there are fewer,
        // possibly none. Callers therefore check the size before they index.
        arrived_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<KeyEvent> events_;
};

class X11KeyEventTapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.ready());
        ASSERT_TRUE(input_.ready());
    }

    X11Session session() const { return {.displayName = display_.name().toStdString(), .sessionType = "x11"}; }

    VirtualDisplay display_;
    // Must stay declared after display_: it is built from that server's name, and it is destroyed
    // before the server.
    X11TestInput input_{display_.name().toStdString()};
};

// Control-C, F5 and shift-A as the system reports them: key codes of its own key space, the
// modifier flags (the function flag on F5), the characters with and without the modifiers; the
// modifier keys alone as flag changes. Times are the capture clock's at reception.
TEST_F(X11KeyEventTapTest, ReportsKeysInTheSystemsKeySpace)
{
    X11KeyEventTap tap(session());
    EXPECT_TRUE(tap.hasListenAccess());
    KeySink sink;
    // Taken before the tap starts, so it is a lower bound for the time of every event; its
    // counterpart is read after the last one has arrived.
    const RationalTime before = captureClockNow();
    ASSERT_TRUE(tap.start(sink.handler()));
    EXPECT_TRUE(tap.isRunning());

    input_.pressKey(XKB_KEY_Control_L);
    input_.tapKey(XKB_KEY_c);
    input_.releaseKey(XKB_KEY_Control_L);
    input_.tapKey(XKB_KEY_F5);
    input_.pressKey(XKB_KEY_Shift_L);
    input_.tapKey(XKB_KEY_a);
    input_.releaseKey(XKB_KEY_Shift_L);
    // Seven injections give seven events: a modifier reports its press and its release, while a
    // tapped key reports only a keyDown.
    const auto events = sink.take(7);
    const RationalTime after = captureClockNow();
    tap.stop();
    EXPECT_FALSE(tap.isRunning());

    using enum KeyEventType;
    struct Expected {
        KeyEventType type;
        std::uint16_t keyCode;
        std::uint64_t flags;
        std::optional<std::string> characters, ignoringModifiers, applyingNoModifiers;
        std::optional<SpecialKey> specialKey;
    };
    // Flags are those in force after the event, so releasing a modifier gives 0. An absent string
    // differs from an empty one: a modifier alone has no characters at all, while F5 has empty
    // ones. Control turns c (0x63) into 0x03, and ignoring the modifiers brings the c back. Shift
    // survives that step, so shift-A still gives "A" there, and "a" appears only when no modifier
    // is applied.
    const Expected expected[] = {
        {flagsChanged, 59, ModifierFlags::control, {}, {}, {}, {}},
        {keyDown, 8, ModifierFlags::control, "\x03", "c", "c", {}},
        {flagsChanged, 59, 0, {}, {}, {}, {}},
        {keyDown, 96, ModifierFlags::function, "", "", "", SpecialKey::f5},
        {flagsChanged, 56, ModifierFlags::shift, {}, {}, {}, {}},
        {keyDown, virtualKeyCodeA, ModifierFlags::shift, "A", "A", "a", {}},
        {flagsChanged, 56, 0, {}, {}, {}, {}},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t index = 0; index < events.size(); ++index) {
        SCOPED_TRACE(index);
        const KeyEvent& event = events[index];
        EXPECT_EQ(event.type, expected[index].type);
        EXPECT_EQ(event.keyCode, expected[index].keyCode);
        EXPECT_EQ(event.flags, expected[index].flags);
        EXPECT_EQ(event.characters, expected[index].characters);
        EXPECT_EQ(event.charactersIgnoringModifiers, expected[index].ignoringModifiers);
        EXPECT_EQ(event.charactersApplyingNoModifiers, expected[index].applyingNoModifiers);
        EXPECT_EQ(event.specialKey, expected[index].specialKey);
        EXPECT_EQ(event.time.timeScale, captureClockTimeScale);
        EXPECT_GE(event.time.value, before.value);
        EXPECT_LE(event.time.value, after.value);
        // Equal times are accepted, as two keys may be stamped with the same clock value.
        if (index > 0) {
            EXPECT_GE(event.time.value, events[index - 1].time.value);
        }
    }
}

// A stopped tap hears nothing; started again it hears the keys typed from then on.
TEST_F(X11KeyEventTapTest, StartsAgainAfterStop)
{
    X11KeyEventTap tap(session());
    KeySink sink;
    ASSERT_TRUE(tap.start(sink.handler()));
    EXPECT_TRUE(tap.start(sink.handler())); // a running tap ignores start()
    input_.tapKey(XKB_KEY_q);
    // Taking the q also empties the sink, so it cannot be mistaken for a key typed after the
    // restart.
    ASSERT_EQ(sink.take(1).size(), 1u);
    tap.stop();

    input_.tapKey(XKB_KEY_w);
    // If the w had been kept back while the tap was stopped, it would arrive first and the key
    // code check below would fail.
    ASSERT_TRUE(tap.start(sink.handler()));
    input_.tapKey(XKB_KEY_x);
    const auto events = sink.take(1);
    tap.stop();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].keyCode, 7); // x, not the w typed while stopped
}

TEST(X11KeyEventTapSessionTest, RefusesWithoutAnX11Session)
{
    // One session names no display at all, the other a display that no server is expected to
    // serve. Both must be refused by a false result, with the tap left not running.
    for (const X11Session& session : {X11Session{std::nullopt, std::nullopt}, X11Session{":9876", "x11"}}) {
        X11KeyEventTap tap(session);
        EXPECT_FALSE(tap.hasListenAccess());
        EXPECT_FALSE(tap.start([](const KeyEvent&) {}));
        EXPECT_FALSE(tap.isRunning());
    }
}

} // namespace
} // namespace corvane
