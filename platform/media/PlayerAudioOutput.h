#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/MediaComposition.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <memory>
#include <optional>

class QAudioSink;

namespace corvane {

class PlayerAudioStream;

// The sound of a composition played into the default sound device through a Qt audio sink,
// which pulls the mix (PlayerAudioStream). While it plays, its position is the clock the
// picture follows.
//
// GUI thread only.
class PlayerAudioOutput {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    // None without a sound device, or for a composition without sound.
    static std::unique_ptr<PlayerAudioOutput> make(std::shared_ptr<const MediaComposition> composition,
                                                   std::optional<AudioMix> audioMix);
    ~PlayerAudioOutput();
    PlayerAudioOutput(const PlayerAudioOutput&) = delete;
    PlayerAudioOutput& operator=(const PlayerAudioOutput&) = delete;

    // Plays from composition time `seconds`, replacing what played before.
    void start(double seconds, float volume);
    void stop();
    void setVolume(float volume);

    // Seconds of sound the device has played since start().
    double playedSeconds() const;
    // Whether the sink stopped with an error, as when the sound server went away.
    bool failed() const;

private:
    PlayerAudioOutput(QAudioDevice device, QAudioFormat format, std::unique_ptr<PlayerAudioStream> stream);

    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<PlayerAudioStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace corvane
