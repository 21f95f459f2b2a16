/*
 * Drives a key-down recorder through a fake event tap and checks what it stores, what it answers
 * and what it logs. The fixture holds the tap's state, the clock value and the log: a test sets
 * `now`, pushes an event in with deliver() and reads it back with event(after, before). Events get
 * through only while the tap runs, so start() has to succeed first. The last test needs no
 * recorder and checks how flag bits become modifier masks.
 */
#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "InputMetadataTesting.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "platform/capture/ModifierFlags.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using namespace corvane::testing;
using Entry = wren::MemoryLogger::Entry;
using EntryType = wren::MemoryLogger::EntryType;

// A recorder over a fake tap whose clock reads `now`, with every log entry kept.
class KeyDownEventsRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Level and logger are static state that outlives the fixture, so the old level is kept
        // for TearDown to put back.
        savedLevel_ = wren::AppLogger::level();
        wren::AppLogger::setLevel(wren::LogLevel::debug);
        wren::AppLogger::installLogger(log);
    }
    void TearDown() override
    {
        // Releasing the recorder stops a running tap. Doing it first keeps this test's logger
        // installed for whatever that stop logs.
        recorder.reset();
        wren::AppLogger::installLogger(nullptr);
        wren::AppLogger::setLevel(savedLevel_);
    }

    KeyDownEventsRecorder& started()
    {
        recorder->start();
        return *recorder;
    }

    // Records key downs at the given whole seconds, through the tap.
    void pressAt(std::initializer_list<std::int64_t> seconds)
    {
        // The second doubles as the key code, so the code an answer carries tells which press was
        // found. Second 0 would not work here, because key code 0 is not recorded.
        for (std::int64_t second : seconds) {
            now = RationalTime(second, 1);
            ASSERT_TRUE(deliver(*tap, keyDown(static_cast<std::uint16_t>(second))));
        }
    }

    std::vector<std::string> logTexts() const
    {
        std::vector<std::string> texts;
        for (const Entry& entry : log->entries()) texts.push_back(entry.text);
        return texts;
    }

    std::shared_ptr<wren::MemoryLogger> log = std::make_shared<wren::MemoryLogger>();
    // Shared with the fake tap, so it can still be read once the recorder and its tap are gone.
    std::shared_ptr<FakeKeyEventTap::State> tap = std::make_shared<FakeKeyEventTap::State>();
    RationalTime now = RationalTime::zero();
    // Members are built in declaration order, so `tap` has to stand above this one. The clock
    // captures `this` and reads `now` at each call, which lets a test move time by assigning to
    // it.
    std::unique_ptr<KeyDownEventsRecorder> recorder =
        std::make_unique<KeyDownEventsRecorder>(std::make_unique<FakeKeyEventTap>(tap), [this] { return now; });

private:
    wren::LogLevel savedLevel_{};
};

TEST_F(KeyDownEventsRecorderTest, TapRunsFromStartToStopAndOnlyOnce)
{
    started();
    EXPECT_TRUE(tap->running);
    EXPECT_TRUE(recorder->isListening());
    // Starting while listening leaves the running tap alone: the count stays 1 and just one more
    // entry is logged.
    recorder->start();
    EXPECT_EQ(tap->startCount, 1);
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"will create tap", "did create tap", "tap already created"}));

    log->clear();
    recorder->stop();
    EXPECT_FALSE(tap->running);
    EXPECT_FALSE(recorder->isListening());
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"will stop tap", "did stop tap"}));
    // A stopped tap delivers nothing; a second stop does nothing.
    EXPECT_FALSE(deliver(*tap, keyDown(4)));
    recorder->stop();
    EXPECT_EQ(tap->stopCount, 1);

    // It can be started again for the next recording.
    recorder->start();
    EXPECT_TRUE(tap->running);
    EXPECT_EQ(tap->startCount, 2);
}

TEST_F(KeyDownEventsRecorderTest, ReleasingTheRecorderStopsTheTap)
{
    started();
    recorder.reset();
    EXPECT_FALSE(tap->running);
}

TEST_F(KeyDownEventsRecorderTest, NoAccessOrNoTapRecordsNothing)
{
    tap->access = false;
    recorder->start();
    // Access is checked before the tap is touched: it is not started, and the error is the sole
    // entry, without "will create tap".
    EXPECT_EQ(tap->startCount, 0);
    EXPECT_EQ(log->entries(), (std::vector<Entry>{{EntryType::error, "process is not trusted"}}));

    log->clear();
    tap->access = true;
    tap->startSucceeds = false;
    recorder->start();
    EXPECT_FALSE(recorder->isListening());
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"will create tap", "did not create tap"}));
    // A later start tries again.
    tap->startSucceeds = true;
    recorder->start();
    EXPECT_TRUE(recorder->isListening());
}

// What the user types stays out of the log: no characters, no key codes, not even one entry per
// key.
TEST_F(KeyDownEventsRecorderTest, KeyContentsNeverReachTheLog)
{
    started();
    log->clear();
    ASSERT_TRUE(deliver(*tap, keyDown(40, ModifierFlags::command, "hunter2")));
    KeyEvent flags;
    flags.type = KeyEventType::flagsChanged;
    flags.flags = ModifierFlags::shift;
    ASSERT_TRUE(deliver(*tap, flags));
    EXPECT_TRUE(log->entries().empty());
    // The clock never left zero, so this finds the key down and shows that the log stayed empty
    // although the key was recorded.
    ASSERT_TRUE(recorder->event(RationalTime::zero(), RationalTime::zero()));
}

TEST_F(KeyDownEventsRecorderTest, QueueKeepsTheLastTenKeyDowns)
{
    started();
    // Eleven presses are one more than the queue holds, so press 1 falls out and 2 becomes the
    // oldest.
    pressAt({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const RationalTime from(0, 1), to(100, 1);
    ASSERT_TRUE(recorder->event(from, to));
    EXPECT_EQ(recorder->event(from, to)->keyCode, 2); // the first is gone
    EXPECT_FALSE(recorder->event(from, RationalTime(1, 1)));
    EXPECT_EQ(recorder->event(RationalTime(11, 1), to)->keyCode, 11);

    recorder->removeAll();
    EXPECT_FALSE(recorder->event(from, to));
}

TEST_F(KeyDownEventsRecorderTest, EventBetweenIncludesBothBoundsAndAnswersTheOldest)
{
    started();
    pressAt({2, 4});
    // With presses at 2 s and 4 s, 2001/1000 to 3999/1000 means 2.001 s to 3.999 s and misses both
    // by a millisecond. 1/2 to 8/2 means 0.5 s to 4 s and holds both, so the older answers.
    const struct {
        RationalTime after, before;
        std::optional<std::uint16_t> keyCode;
    } cases[] = {
        {{2, 1}, {2, 1}, 2},              // exactly at both bounds
        {{1, 1}, {2, 1}, 2},              // at the upper bound
        {{4, 1}, {5, 1}, 4},              // at the lower bound
        {{1, 1}, {5, 1}, 2},              // two inside: the older
        {{2001, 1000}, {3999, 1000}, {}}, // between them
        {{5, 1}, {9, 1}, {}},             // after both
        {{4, 1}, {2, 1}, {}},             // an empty interval
        {{1, 2}, {8, 2}, 2},              // bounds of another scale
    };
    for (const auto& c : cases) {
        const auto event = recorder->event(c.after, c.before);
        EXPECT_EQ(event ? std::optional(event->keyCode) : std::nullopt, c.keyCode)
            << c.after.seconds() << " ... " << c.before.seconds();
    }
    recorder->removeAll();
    EXPECT_FALSE(recorder->event(RationalTime(0, 1), RationalTime(9, 1)));
}

TEST_F(KeyDownEventsRecorderTest, RecordsKeyDownsWithTheirModifiers)
{
    started();
    // The masks are sums of command 1, option 2, control 4, shift 8 and function 16: command-shift
    // gives 1 + 8 = 9, all five give 31. Command-F15 loses the 16 and keeps 1.
    const struct {
        const char* name;
        KeyEvent event;
        std::optional<std::int64_t> modifiers; // none: not recorded
    } cases[] = {
        {"command-shift-A", keyDown(1, ModifierFlags::command | ModifierFlags::shift, "a"), 9},
        {"all five", keyDown(1, ModifierFlags::command | ModifierFlags::option | ModifierFlags::control |
                                    ModifierFlags::shift | ModifierFlags::function), 31},
        // F1 to F15 carry the function flag by nature: it is dropped.
        {"F5", keyDown(96, ModifierFlags::function, "", SpecialKey::f5), 0},
        {"command-F15", keyDown(113, ModifierFlags::function | ModifierFlags::command, "", SpecialKey::f15), 1},
        // Other keys with the flag keep it.
        {"up arrow", keyDown(126, ModifierFlags::function, "", SpecialKey::upArrow), 16},
        {"F16", keyDown(106, ModifierFlags::function, "", SpecialKey::f16), 16},
        // Key code 0 is no key.
        {"no key code", keyDown(0, ModifierFlags::command), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still in this loop, so all cases share one time. Without emptying the
        // queue the oldest would answer, which is the key of an earlier case.
        recorder->removeAll();
        ASSERT_TRUE(deliver(*tap, c.event));
        const auto recorded = recorder->event(now, now);
        ASSERT_EQ(recorded.has_value(), c.modifiers.has_value());
        if (!recorded) continue;
        EXPECT_EQ(recorded->modifiers.rawValue, *c.modifiers);
        EXPECT_EQ(recorded->keyCode, c.event.keyCode);
        EXPECT_EQ(recorded->characters, c.event.characters);
        EXPECT_EQ(recorded->specialKey, c.event.specialKey);
    }

    recorder->removeAll();
    KeyEvent modifierAlone;
    modifierAlone.type = KeyEventType::flagsChanged;
    modifierAlone.flags = ModifierFlags::command;
    // A non-zero key code leaves the event type as the reason why this event is not recorded.
    modifierAlone.keyCode = 55;
    ASSERT_TRUE(deliver(*tap, modifierAlone));
    EXPECT_FALSE(recorder->event(now, now));
}

TEST(ModifiersTests, FromFlags)
{
    // The two conversions differ in the function flag alone: fromEventFlags turns it into 16,
    // fromModifierFlags drops it.
    const struct {
        std::uint64_t flags;
        std::int64_t fromEvent, fromFrame;
    } cases[] = {
        {0, 0, 0},
        {ModifierFlags::command, 1, 1},
        {ModifierFlags::option, 2, 2},
        {ModifierFlags::control, 4, 4},
        {ModifierFlags::shift, 8, 8},
        {ModifierFlags::function, 16, 0},
        {ModifierFlags::command | ModifierFlags::shift | 0x100, 9, 9}, // other bits are ignored
        {0x8000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Modifiers::fromEventFlags(c.flags).rawValue, c.fromEvent) << std::hex << c.flags;
        EXPECT_EQ(Modifiers::fromModifierFlags(c.flags).rawValue, c.fromFrame) << std::hex << c.flags;
    }
    EXPECT_EQ(Modifiers::of({Modifiers::command, Modifiers::shift}).rawValue, 9);
    EXPECT_EQ(Modifiers::all, (std::array{Modifiers::command, Modifiers::option, Modifiers::control, Modifiers::shift,
                                          Modifiers::function}));
}

} // namespace
} // namespace corvane
