#pragma once

// What the editor needs of the movie player. The timeline's issue puts the real player (FFmpeg
// decoding, Qt Multimedia sound) behind it; until then the application runs a player that holds
// its item and never plays.

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/controls/WFAVPlayerItemContext.h"
#include "platform/media/RationalTime.h"
#endif

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace corvane {

class MovieAudioMix;
class MovieComposition;
class MovieVideoComposition;

// The pieces of a player item, as the compositor hands them out.
struct WFAVPlayerItemParts {
    std::shared_ptr<const MovieComposition> composition;
    std::shared_ptr<MovieVideoComposition> videoComposition;
    std::shared_ptr<MovieAudioMix> audioMix;
};

// The item being played: its composition is fixed, its look and sound can be replaced.
class WFAVPlayerItem {
public:
    virtual ~WFAVPlayerItem() = default;
    virtual void setVideoComposition(std::shared_ptr<MovieVideoComposition> videoComposition) = 0;
    virtual void setAudioMix(std::shared_ptr<MovieAudioMix> audioMix) = 0;
};

class WFAVPlayer : public QObject {
    Q_OBJECT

public:
    // Called on every tick of the player's clock (1/60 s of player time) with the current time.
    using TimeObserver = std::function<void(WFAVPlayer&, RationalTime)>;

    ~WFAVPlayer() override = default;

    // Greater than 0 while playing.
    virtual float rate() const = 0;
    virtual RationalTime currentTime() const = 0;
    // Shows the frame at exactly that time (no tolerance either side). A newer seek interrupts an
    // older one, whose completion then gets false.
    virtual void seek(RationalTime time, std::function<void(bool finished)> completion = {}) = 0;
    // The time one frame of the item is shown; none without an item.
    virtual std::optional<RationalTime> frameDuration() const = 0;
    virtual void pause() = 0;
    // Seeks to the start play time and plays, when the item is ready; logs a failed player.
    virtual void startPlay() = 0;

    // Drops the item and its observers; the start play time goes back to zero. Nothing plays.
    virtual void replaceCurrentItem() = 0;
    // Installs a new item made of the parts, at time zero, paused, and publishes its context.
    virtual void setUpPlayerItem(const WFAVPlayerItemParts& parts) = 0;
    // The item being played; none without one.
    virtual WFAVPlayerItem* currentItem() = 0;

    virtual RationalTime startPlayTime() const = 0;
    virtual void setStartPlayTime(RationalTime time) = 0;
    virtual WFAVPlayerItemContext playerItemContext() const = 0;

    // The frame at the current time through the item's video composition; none without one.
    virtual std::optional<QImage> currentFrameImage() const = 0;

    // Stored under the key; an existing entry of the key is replaced. Entries outlive items.
    virtual void addTimeObserver(const QString& key, TimeObserver observer) = 0;
    // Stored under a new key (a random UUID's text), which is returned.
    QString addTimeObserver(TimeObserver observer);
    // A key that is not registered changes nothing.
    virtual void removeTimeObserver(const QString& key) = 0;

signals:
    void rateChanged(float rate);
    void playerItemContextChanged(const corvane::WFAVPlayerItemContext& context);
    void startPlayTimeChanged();
};

} // namespace corvane
