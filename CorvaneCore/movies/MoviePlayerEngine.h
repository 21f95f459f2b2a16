#pragma once

// What the editor's player needs of the movie module: a composition played through its video
// composition and audio mix, frames rendered ahead on a worker by the same compositor the export
// uses, shown on the GUI thread against one clock (the sound's position while there is sound,
// else a steady clock), and the sound mixed into the sound server. The engine lives in the movie
// module (MovieModule::makeMoviePlayerEngine), so that a still never loads it.
//
// Everything here is called, and calls back, on the GUI thread.

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "platform/media/PlayerCallbacks.h"
#include "platform/media/PlayerClock.h"
#include "platform/media/RationalTime.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// The time the engine shows frames against. The engine's own runs from the steady clock, or from
// the sound sink's position while sound plays; tests inject one they move by hand.
using MoviePlayerClock = PlayerClock;

// What is played: fixed composition, replaceable look and sound.
struct MoviePlayerItem {
    std::shared_ptr<const MovieComposition> composition;
    std::shared_ptr<const MovieVideoComposition> videoComposition;
    std::shared_ptr<const MovieAudioMix> audioMix;
};

class MoviePlayerEngine {
public:
    using Status = PlayerStatus;
    using Statistics = PlayerStatistics;
    using Callbacks = PlayerCallbacks;

    virtual ~MoviePlayerEngine() = default;

    virtual void setCallbacks(Callbacks callbacks) = 0;

    // Installs the item at time zero, paused (none: no item). The status is unknown until its first
    // frame is ready, then readyToPlay, or failed when the item cannot be read or drawn.
    virtual void replaceItem(std::optional<MoviePlayerItem> item) = 0;
    // A new look or sound for the installed item; the current frame is drawn again.
    virtual void setVideoComposition(std::shared_ptr<const MovieVideoComposition> videoComposition) = 0;
    virtual void setAudioMix(std::shared_ptr<const MovieAudioMix> audioMix) = 0;

    virtual Status status() const = 0;
    virtual std::string error() const = 0;
    // Why the item plays without sound (no sound output, or it went away); empty while it has
    // sound. Told through the callbacks' soundChanged.
    virtual std::string soundProblem() const { return {}; }
    // The duration of the item; indefinite without one.
    virtual RationalTime duration() const = 0;
    // The size frames are rendered at; none without an item.
    virtual std::optional<QSize> renderSize() const = 0;
    // The time one frame is shown: the video composition's frame duration; none without an item.
    virtual std::optional<RationalTime> frameDuration() const = 0;

    virtual RationalTime currentTime() const = 0;
    // Shows the frame at `time` (exact: decoded from the keyframe before; else the nearest ready
    // frame will do). A newer seek cancels an older one, whose completion is called with false.
    virtual void seek(RationalTime time, bool exact, std::function<void(bool finished)> completion) = 0;
    virtual float rate() const = 0;
    // Plays from the current time at the normal rate; nothing before the status is readyToPlay.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setVolume(float volume) = 0;

    // The frame on screen; none before the first.
    virtual std::optional<QImage> currentFrame() const = 0;
    virtual Statistics statistics() const = 0;
};

} // namespace corvane
