/*
 * Holds one item and publishes a context describing it. Setting up an item, dropping it and
 * changing its video composition all end in publishContext, which builds the context afresh,
 * stores it and emits it.
 */
#include "Corvane/timeline/StandInPlayer.h"

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"

namespace corvane {

class StandInPlayer::Item : public WFAVPlayerItem {
public:
    Item(WFAVPlayerItemParts given, std::function<void()> videoCompositionChanged)
        : parts(std::move(given)), videoCompositionChanged_(std::move(videoCompositionChanged))
    {
    }
    // The context describes the item's look: a new one is published with it.
    void setVideoComposition(std::shared_ptr<MovieVideoComposition> videoComposition) override
    {
        parts.videoComposition = std::move(videoComposition);
        // Called after the new composition is stored, so that listeners find it in the item.
        videoCompositionChanged_();
    }
    void setAudioMix(std::shared_ptr<MovieAudioMix> audioMix) override { parts.audioMix = std::move(audioMix); }
    WFAVPlayerItemParts parts;

private:
    std::function<void()> videoCompositionChanged_;
};

StandInPlayer::StandInPlayer() = default;
// Defined here, where Item is complete, as the unique_ptr needs to delete it.
StandInPlayer::~StandInPlayer() = default;

WFAVPlayerItem* StandInPlayer::currentItem() { return item_.get(); }

void StandInPlayer::replaceCurrentItem()
{
    // The item and start time are reset before publishing, so listeners don't see the old ones.
    item_.reset();
    startPlayTime_ = RationalTime::zero();
    publishContext();
}

void StandInPlayer::setUpPlayerItem(const WFAVPlayerItemParts& parts)
{
    item_ = std::make_unique<Item>(parts, [this] { publishContext(); });
    startPlayTime_ = RationalTime::zero();
    publishContext();
}

void StandInPlayer::publishContext()
{
    WFAVPlayerItemContext context;
    // Without an item or a composition the duration is indefinite.
    context.duration = item_ && item_->parts.composition ? item_->parts.composition->duration()
                                                           : RationalTime::indefinite();
    // Stored before the signal, so a listener asking playerItemContext() gets the same context.
    context_ = context;
    emit playerItemContextChanged(context_);
}

} // namespace corvane
