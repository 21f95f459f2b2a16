/*
 * Answers the player interface from a few stored values. The start play time doubles as the
 * current time, so only setStartPlayTime or a change of item moves it, while seeking, starting and
 * pausing leave it alone. Time observers are kept by key and can be read back, but are not called
 * here.
 */
#pragma once

// The player until the timeline's issue builds the real one: it keeps its item and its observers
// and publishes the item's context, but never plays (its rate stays 0).

#include "Corvane/timeline/WFAVPlayer.h"

namespace corvane {

class StandInPlayer : public WFAVPlayer {
public:
    StandInPlayer();
    ~StandInPlayer() override;
    float rate() const override { return 0; }
    void pause() override {}
    void startPlay() override {}
    RationalTime currentTime() const override { return startPlayTime_; }
    // The completion, if there is one, runs before seek returns and always reports success; the
    // requested time is ignored.
    void seek(RationalTime, std::function<void(bool)> completion) override
    {
        if (completion) completion(true);
    }
    std::optional<RationalTime> frameDuration() const override { return std::nullopt; }
    void replaceCurrentItem() override;
    void setUpPlayerItem(const WFAVPlayerItemParts& parts) override;
    WFAVPlayerItem* currentItem() override;
    RationalTime startPlayTime() const override { return startPlayTime_; }
    void setStartPlayTime(RationalTime time) override
    {
        // Set before the signal, which goes out even when the time is unchanged.
        startPlayTime_ = time;
        emit startPlayTimeChanged();
    }
    WFAVPlayerItemContext playerItemContext() const override { return context_; }
    std::optional<QImage> currentFrameImage() const override { return std::nullopt; }
    using WFAVPlayer::addTimeObserver;
    // A second observer under the same key replaces the first.
    void addTimeObserver(const QString& key, TimeObserver observer) override { timeObservers_[key] = std::move(observer); }
    void removeTimeObserver(const QString& key) override { timeObservers_.erase(key); }

    const std::map<QString, TimeObserver>& timeObservers() const { return timeObservers_; }

private:
    class Item;
    void publishContext();

    std::unique_ptr<Item> item_;
    RationalTime startPlayTime_ = RationalTime::zero();
    WFAVPlayerItemContext context_;
    std::map<QString, TimeObserver> timeObservers_;
};

} // namespace corvane
