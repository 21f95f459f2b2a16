#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/MediaComposition.h"

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Where a player's sound goes: the sound device (PlayerAudioOutput), or a stand-in in tests.
// Called on the player's thread.
class PlayerSoundOutput {
public:
    virtual ~PlayerSoundOutput() = default;

    // Plays from composition time `seconds`, replacing what played before; the position counts
    // from this start.
    virtual void start(double seconds, float volume) = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    // Seconds of sound heard since start(); 0 until the first is heard.
    virtual double playedSeconds() const = 0;
    // Whether there is no sound device, or it stopped with an error.
    virtual bool failed() const = 0;
};

// Makes the output of a composition's sound; none for a composition without sound.
using PlayerSoundOutputMaker = std::function<std::unique_ptr<PlayerSoundOutput>(
    std::shared_ptr<const MediaComposition> composition, std::optional<AudioMix> audioMix)>;

} // namespace corvane
