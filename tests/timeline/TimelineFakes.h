#pragma once

// A player the timeline tests drive by hand: its item's duration, rate and current time are set
// by the test, its seeks are recorded, and its clock ticks when the test says so.

#include "Corvane/timeline/WFAVPlayer.h"

#include <map>
#include <vector>

namespace corvane::testing {

class TimelineFakePlayer : public WFAVPlayer {
public:
    explicit TimelineFakePlayer(RationalTime duration = RationalTime(12, 1)) { context_.duration = duration; }

    float rate() const override { return rate_; }
    RationalTime currentTime() const override { return currentTime_; }
    void seek(RationalTime time, std::function<void(bool)> completion) override
    {
        seeks.push_back(time);
        currentTime_ = time;
        if (completion) completion(true);
    }
    std::optional<RationalTime> frameDuration() const override { return frame; }
    void pause() override { rate_ = 0; }
    void startPlay() override { rate_ = 1; }
    void replaceCurrentItem() override {}
    void setUpPlayerItem(const WFAVPlayerItemParts&) override {}
    WFAVPlayerItem* currentItem() override { return nullptr; }
    RationalTime startPlayTime() const override { return startPlayTime_; }
    void setStartPlayTime(RationalTime time) override
    {
        startPlayTime_ = time;
        emit startPlayTimeChanged();
    }
    WFAVPlayerItemContext playerItemContext() const override { return context_; }
    std::optional<QImage> currentFrameImage() const override { return std::nullopt; }
    using WFAVPlayer::addTimeObserver;
    void addTimeObserver(const QString& key, TimeObserver observer) override { observers[key] = std::move(observer); }
    void removeTimeObserver(const QString& key) override { observers.erase(key); }

    void setRate(float rate) { rate_ = rate; }
    void setCurrentTime(RationalTime time) { currentTime_ = time; }
    void setDuration(RationalTime duration)
    {
        context_.duration = duration;
        emit playerItemContextChanged(context_);
    }
    // One tick of the clock at the current time, to every observer.
    void tick()
    {
        const auto registered = observers;
        for (const auto& [key, observer] : registered) observer(*this, currentTime_);
    }

    std::vector<RationalTime> seeks;
    std::map<QString, TimeObserver> observers;
    std::optional<RationalTime> frame;

private:
    float rate_ = 0;
    RationalTime currentTime_ = RationalTime(0, 600);
    RationalTime startPlayTime_ = RationalTime(0, 600);
    WFAVPlayerItemContext context_;
};

} // namespace corvane::testing
