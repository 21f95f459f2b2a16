/*
 * Maps frame counts to times along a straight line through one anchor, which early measurements
 * may only pull earlier and later ones move only when a full window agrees.
 */
#include "platform/capture/SampleClock.h"

#include <algorithm>

namespace corvane {

namespace {
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
}

void SampleClock::reset()
{
    reads_ = 0;
    driftCount_ = 0;
}

void SampleClock::measure(std::int64_t headFrame, std::int64_t headTime)
{
    if (reads_ == 0) {
        anchorFrame_ = headFrame;
        anchorTime_ = headTime;
        reads_ = 1;
        return;
    }
    const std::int64_t drift = headTime - timeOfFrame(headFrame);
    // Nothing is stamped yet: the earliest measurement holds.
    if (!isSettled()) {
        anchorTime_ += std::min<std::int64_t>(drift, 0);
        ++reads_;
        return;
    }
    drifts_[driftCount_++ % drifts_.size()] = drift;
    if (driftCount_ < drifts_.size()) return;
    const auto [least, most] = std::ranges::minmax(drifts_);
    // The drift nearest zero is taken: 50 drifts from 70 to 90 ms move the anchor by 70 ms, but a
    // single one of 50 ms among them prevents it.
    const std::int64_t shift = least > maximumDriftNs ? least : most < -maximumDriftNs ? most : 0;
    if (shift == 0) return;
    anchorTime_ += shift;
    driftCount_ = 0;
}

std::int64_t SampleClock::timeOfFrame(std::int64_t frame) const
{
    return anchorTime_ + (frame - anchorFrame_) * nanosecondsPerSecond / sampleRate_;
}

} // namespace corvane
