#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/MediaComposition.h"
#include "platform/media/PlayerCallbacks.h"
#include "platform/media/PlayerClock.h"
#include "platform/media/PlayerFrameWorker.h"
#include "platform/media/PlayerSoundOutput.h"
#include "platform/media/RationalTime.h"
#include "platform/media/VideoComposition.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;
class QTimer;

namespace corvane {

// What a player plays: a composition, drawn through its video composition, with its audio mix.
struct PlayerItem {
    std::shared_ptr<const MediaComposition> composition;
    std::optional<VideoComposition> videoComposition;
    std::optional<AudioMix> audioMix;
};

// Plays a composition: its frames rendered ahead on a worker (PlayerFrameWorker) and shown on
// the GUI thread by a precise 60 Hz timer against one clock, its sound played into the sound
// device (PlayerAudioOutput).
//
// The clock is the sound's position while sound plays, else the steady clock; an injected clock
// replaces both. During playback frames lie on a grid of the frame duration; the frame shown is
// the newest ready one whose time has come. A frame whose time passed before it could be shown is
// dropped and counted, and frames are never shown out of order. Reaching the duration pauses
// there. A sound device that fails or stalls mid-play leaves the picture on the steady clock, and
// the owner is told that there is no sound; the next play opens the device again.
//
// Status: unknown until the first frame of an item is drawn, then readyToPlay; failed when a
// frame cannot be read or drawn. A movie that played before and then met a frame it cannot read
// (a damaged stretch, a file cut short) may be sought again: the readers start afresh there, and a
// frame drawn makes the item readyToPlay again.
//
// Everything is called, and calls back, on the GUI thread, which runs a Qt event loop.
class PlayerEngine {
public:
    using Status = PlayerStatus;
    using Statistics = PlayerStatistics;
    using Callbacks = PlayerCallbacks;

    using Log = std::function<void(const std::string& message)>;

    // A null clock: the engine's own. No sound maker: the sound device's (PlayerAudioOutput).
    explicit PlayerEngine(std::shared_ptr<PlayerClock> clock = nullptr, Log log = {},
                          PlayerSoundOutputMaker makeSound = {});
    ~PlayerEngine();
    PlayerEngine(const PlayerEngine&) = delete;
    PlayerEngine& operator=(const PlayerEngine&) = delete;

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

    void replaceItem(std::optional<PlayerItem> item);
    void setVideoComposition(std::optional<VideoComposition> videoComposition);
    void setAudioMix(std::optional<AudioMix> audioMix);

    Status status() const { return status_; }
    const std::string& error() const { return error_; }
    // Why the item plays without sound; empty while it has sound or has not tried to play any.
    const std::string& soundProblem() const { return soundProblem_; }
    RationalTime duration() const;
    std::optional<QSize> renderSize() const;
    std::optional<RationalTime> frameDuration() const;

    RationalTime currentTime() const { return currentTime_; }
    void seek(RationalTime time, bool exact, std::function<void(bool finished)> completion);
    float rate() const { return rate_; }
    void play();
    void pause();
    void setVolume(float volume);

    const std::optional<QImage>& currentFrame() const { return currentFrame_; }
    Statistics statistics() const { return statistics_; }

private:
    struct PendingSeek {
        std::uint64_t generation = 0;
        RationalTime time;
        std::function<void(bool)> completion;
    };
    struct SingleFrame {
        std::uint64_t generation = 0;
        RationalTime time; // the time drawn
    };

    void makeWorker();
    // Checks the item's video composition, then draws the frame in hand through it.
    void drawWithVideoComposition();
    void redraw(RationalTime time);
    void drawSingle(RationalTime time);
    void wake();
    void takeFrames();
    void singleFrameDone(PlayerFrameWorker::Frame frame);
    void showSupersededSeekFrame(const PlayerFrameWorker::Frame& frame);
    void startPlayback();
    void haltPlayback();
    void onTimer();
    void showDueFrame(std::int64_t dueIndex);
    void watchSound();
    void setSoundProblem(std::string problem);
    void reachEnd();
    void fail(const std::string& error);
    void failFrame(const std::string& error); // a frame of an item that was ready
    void show(const QImage& image, RationalTime time);
    void setRate(float rate);
    void tick();

    RationalTime gridFrameDuration() const;
    std::int64_t frameIndex(RationalTime time) const;
    std::int64_t frameCount() const;
    RationalTime renderTime(RationalTime time, bool exact) const;
    RationalTime playbackTime() const;
    double clockSeconds() const;

    std::shared_ptr<PlayerClock> injectedClock_;
    SteadyPlayerClock steadyClock_;
    Log log_;
    PlayerSoundOutputMaker makeSound_;
    Callbacks callbacks_;

    std::optional<PlayerItem> item_;
    Status status_ = Status::unknown;
    std::string error_;
    bool wasReady_ = false;   // the item has shown a frame
    bool frameFailed_ = false; // the failure is a frame's, and a seek may try again
    RationalTime currentTime_ = RationalTime::zero();
    float rate_ = 0;
    float volume_ = 1;
    std::optional<QImage> currentFrame_;
    Statistics statistics_;
    std::uint64_t generation_ = 0; // of the worker's job; frames of older jobs are dropped unseen
    std::optional<PendingSeek> seek_;
    std::optional<SingleFrame> drawing_; // the single frame asked of the worker and not shown yet
    std::uint64_t supersededShown_ = 0; // the generation of the last superseded seek's frame shown

    // Playback: advancing from anchorTime_ at clock reading anchorClock_.
    bool playing_ = false;
    RationalTime anchorTime_;
    double anchorClock_ = 0;
    bool soundClock_ = false;
    double soundSeconds_ = 0;        // the sound's last position read
    double soundProgressSteady_ = 0; // when it last moved, on the steady clock
    bool soundFailureLogged_ = false;
    std::int64_t shownIndex_ = -1; // grid index of the frame on screen
    std::int64_t tickSlot_ = 0;    // the 1/60 s of the last tick
    std::deque<PlayerFrameWorker::Frame> ready_;

    std::unique_ptr<QObject> context_; // receives the worker's wake-ups; outlives the worker
    std::unique_ptr<QTimer> timer_;
    std::atomic<bool> wakePosted_ = false;
    std::unique_ptr<PlayerSoundOutput> audio_;
    bool itemSilent_ = false; // the item has no sound to play
    std::string soundProblem_;
    std::unique_ptr<PlayerFrameWorker> worker_;
};

} // namespace corvane
