#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// Stamps the frames of an audio stream on the capture clock. Each read measures when its newest
// frame was heard; the frame count carries the time between reads, so stamps follow each other
// without gaps. A measurement is only ever late (a busy machine wakes the reader late), except
// when frames were lost or the device's clock drifts: only a drift that a second of
// measurements agrees on moves the count.
class SampleClock {
public:
    explicit SampleClock(int sampleRate) : sampleRate_(sampleRate) {}

    void reset();
    // headFrame was heard at headTime (ns on the capture clock).
    void measure(std::int64_t headFrame, std::int64_t headTime);
    // Stamps stand on more than one measurement only after some reads: before that none is given.
    bool isSettled() const { return reads_ >= settlingReadCount; }
    std::int64_t timeOfFrame(std::int64_t frame) const;

    // About 200 ms of 20 ms reads.
    static constexpr int settlingReadCount = 10;
    // Beyond this the frame count and the measured time part: frames were lost.
    static constexpr std::int64_t maximumDriftNs = 60'000'000;

private:
    int sampleRate_;
    int reads_ = 0;
    std::int64_t anchorFrame_ = 0; // the frame whose time is anchorTime_
    std::int64_t anchorTime_ = 0;
    std::array<std::int64_t, 50> drifts_{}; // measured less counted time of the last reads
    std::size_t driftCount_ = 0;
};

} // namespace corvane
