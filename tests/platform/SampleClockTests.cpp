/*
 * Feeds a sample clock simulated audio reads, each a frame count paired with a time that may be
 * late, and checks the time it then gives for a frame. Lateness that passes must leave the stamps
 * unmoved, while a lasting shift must move them. A reset must drop what was measured before.
 */
#include "platform/capture/SampleClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane {
namespace {

constexpr int rate = 48000;
constexpr std::int64_t framesPerRead = 960;             // frames per 20 ms read
// Must equal framesPerRead / rate: 960 / 48000 s is 20 ms.
constexpr std::int64_t readNs = 20'000'000;
constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t heardStart = 5'000 * ms;     // when frame 0 was heard

// Measures `count` reads heard on time, each made late by lateness(i).
template <typename Lateness>
void measureReads(SampleClock& clock, int first, int count, Lateness lateness)
{
    for (int i = first; i < first + count; ++i) clock.measure(i * framesPerRead, heardStart + i * readNs + lateness(i));
}

TEST(SampleClockTest, StampsStandOnTheFrameCountAndTheEarliestMeasurement)
{
    struct Case {
        const char* name;
        // Takes the read's index and returns nanoseconds; a plain function pointer, so the lambdas
        // below cannot capture.
        std::int64_t (*lateness)(int framesPerRead);
        std::int64_t expectedError; // of frame 0's stamp, after two seconds of reads
    };
    // In the random case 7919 % 13 is 2, so lateness runs from 0 to 12 ms and is 0 at every 13th
    // read. In the stall, reads 20 to 39 all come at heardStart + 800 ms. After the loss no read
    // is on time again, so the stamp has to move by the full 150 ms.
    const std::vector<Case> cases = {
        {"every read on time", [](int) -> std::int64_t { return 0; }, 0},
        {"only the first read late", [](int i) -> std::int64_t { return i == 0 ? 90 * ms : 0; }, 0},
        {"reads late by a few ms at random",
         [](int i) -> std::int64_t { return (i * 7919 % 13) * ms; }, 0},
        {"a stall of 400 ms after settling",
         [](int i) -> std::int64_t { return i >= 20 && i < 40 ? (40 - i) * readNs : 0; }, 0},
        {"150 ms of frames lost after settling", [](int i) -> std::int64_t { return i >= 30 ? 150 * ms : 0; },
         150 * ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleClock clock(rate);
        measureReads(clock, 0, SampleClock::settlingReadCount - 1, c.lateness);
        EXPECT_FALSE(clock.isSettled());
        // Carries on from the next read, up to read 99.
        measureReads(clock, SampleClock::settlingReadCount - 1, 100 - SampleClock::settlingReadCount + 1,
                     c.lateness);
        ASSERT_TRUE(clock.isSettled());
        EXPECT_EQ(clock.timeOfFrame(0) - heardStart, c.expectedError);
        // Consecutive reads follow each other by their length.
        EXPECT_EQ(clock.timeOfFrame(framesPerRead) - clock.timeOfFrame(0), readNs);
    }
}

TEST(SampleClockTest, ResetStartsAfresh)
{
    SampleClock clock(rate);
    measureReads(clock, 0, 20, [](int) -> std::int64_t { return 0; });
    clock.reset();
    EXPECT_FALSE(clock.isSettled());
    clock.measure(0, 9'000 * ms);
    // Frame 48000 is one second after frame 0; the measurements before the reset would put it at
    // 6000 ms.
    EXPECT_EQ(clock.timeOfFrame(rate), 10'000 * ms);
}

} // namespace
} // namespace corvane
