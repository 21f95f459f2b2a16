#pragma once

// The editor's one movie player. It plays an item (a composition with its look and its sound)
// through a movie player engine of the movie module, and adds what the editor needs around it:
//   - an observable description of the item (WFAVPlayerItemContext), published anew when the
//     item, its look or its known duration changes;
//   - an observable start play time, where the next playback starts: zero for a new item and
//     once playback reaches the end;
//   - a registry of time observers, all called on every tick of the engine (60 per second of
//     playback, and at each seek, start and stop);
//   - a start rule: playback seeks exactly to the start play time and plays once that seek is done;
//     a start asked for while the item is still loading is kept until the item is ready (a large
//     movie's first frame takes seconds), and dropped by a pause, another item or a failure.
//
// The engine is made on the first movie item only, so that a still never opens the movie module.
// Everything is called, and calls back, on the GUI thread.

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/controls/WFAVPlayerItemContext.h"
#include "Corvane/timeline/WFAVPlayerError.h"
#include "CorvaneCore/movies/MovieModuleError.h"
#include "platform/media/RationalTime.h"
#endif

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace corvane {

class MovieAudioMix;
class MovieComposition;
class MovieModule;
class MoviePlayerEngine;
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
    Q_PROPERTY(float rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(corvane::WFAVPlayerItemContext playerItemContext READ playerItemContext NOTIFY playerItemContextChanged)

public:
    // The names under which views bind to the player's rate and item context; the player pushes
    // each new value through its own binding of the same name, when one is made on it.
    static const QString playerRateBinding;
    static const QString playerItemContextBinding;

    // Called on every tick of the player's clock (1/60 s of player time) with the current time.
    using TimeObserver = std::function<void(WFAVPlayer&, RationalTime)>;
    using CompletionHandler = std::function<void(WFAVPlayer&)>;
    // Makes the engine for the first movie item; none when there can be none.
    using EngineMaker = std::function<std::unique_ptr<MoviePlayerEngine>()>;
    using ModuleOpener = std::function<std::expected<const MovieModule*, MovieModuleError>()>;

    // Engines of the movie module, opened through `open` when the first engine is made.
    static EngineMaker moduleEngineMaker(ModuleOpener open);
    static EngineMaker moduleEngineMaker();

    explicit WFAVPlayer(EngineMaker engineMaker = moduleEngineMaker(), QObject* parent = nullptr);
    ~WFAVPlayer() override;

    // Greater than 0 while playing.
    virtual float rate() const;
    virtual RationalTime currentTime() const;
    // Shows the frame at exactly that time (no tolerance either side). A newer seek interrupts an
    // older one, whose completion then gets false; so does a seek without an item.
    virtual void seek(RationalTime time, std::function<void(bool finished)> completion = {});
    // The time one frame of the item is shown; none without an item.
    virtual std::optional<RationalTime> frameDuration() const;
    // Also drops a start still waiting for the item.
    virtual void pause();
    // Logs a failed item, and then starts nothing. Before the item is ready, the start waits for
    // it (the last handler given is the one called). Once ready, seeks to the start play time
    // and, once that seek finished, plays at full volume and calls the handler; an interrupted
    // seek does nothing more.
    virtual void startPlay();
    void startPlay(CompletionHandler completionHandler);

    // Drops the item; the start play time goes back to zero and an empty context is published.
    virtual void replaceCurrentItem();
    // Installs a new item made of the parts, at time zero, paused, and publishes its context.
    virtual void setUpPlayerItem(const WFAVPlayerItemParts& parts);
    // Drops the item and the engine; the next item gets a new engine.
    virtual void reset();
    // The item being played; none without one.
    virtual WFAVPlayerItem* currentItem();

    virtual RationalTime startPlayTime() const;
    virtual void setStartPlayTime(RationalTime time);
    virtual WFAVPlayerItemContext playerItemContext() const;

    // The frame at the current time drawn through the item's video composition, as the export
    // draws it; none without an item, without a video composition or when it cannot be drawn.
    virtual std::optional<QImage> currentFrameImage() const;

    // Stored under the key; an existing entry of the key is replaced. Entries outlive items.
    virtual void addTimeObserver(const QString& key, TimeObserver observer);
    // Stored under a new key (a random UUID's text), which is returned.
    QString addTimeObserver(TimeObserver observer);
    // A key that is not registered changes nothing.
    virtual void removeTimeObserver(const QString& key);
    const std::map<QString, TimeObserver>& timeObservers() const { return timeObservers_; }

    // The size the item's frames are laid out at: the core instruction's own size when the first
    // instruction of the video composition is the core's, else the video composition's render
    // size; zero without an item or a video composition.
    QSizeF renderSize() const;
    // The frame on screen; a null image before the item's first.
    const QImage& shownFrame() const { return shownFrame_; }
    // Whether the item can be played now.
    bool isReadyToPlay() const;
    // Why the item cannot be played; none while it can or is still loading, and without an item.
    std::optional<WFAVPlayerError> failure() const;
    // Why the item plays without sound (no sound output is available); empty while it has sound.
    // The picture plays on.
    QString soundProblem() const;

signals:
    void rateChanged(float rate);
    void playerItemContextChanged(const corvane::WFAVPlayerItemContext& context);
    void startPlayTimeChanged();
    // Another frame is on screen, or none is (the item went).
    void shownFrameChanged();
    // The item became ready to play or failed.
    void statusChanged();
    // The sound went away or came back (soundProblem()).
    void soundChanged();

protected:
    // Publishes a new context of the current item.
    void updatePlayerItemContext();

private:
    class Item;

    MoviePlayerEngine* engineForItem();
    void engineRateChanged(float rate);
    void engineStatusChanged();
    void engineTicked(RationalTime time);
    void setShownFrame(QImage frame);
    // Publishes the item's duration once it is known; an indefinite one is not published.
    void observeDuration();
    RationalTime itemDuration() const;

    EngineMaker engineMaker_;
    std::unique_ptr<MoviePlayerEngine> engine_;
    // Set when the engine for the current item could not be made.
    std::optional<WFAVPlayerError> engineFailure_;
    std::unique_ptr<Item> item_;
    // A start asked for before the item was ready, with its handler.
    std::optional<CompletionHandler> waitingStart_;
    WFAVPlayerItemContext playerItemContext_;
    float rate_ = 0;
    RationalTime startPlayTime_ = RationalTime::zero();
    RationalTime observedDuration_ = RationalTime::indefinite();
    QImage shownFrame_;
    std::map<QString, TimeObserver> timeObservers_;
};

} // namespace corvane
