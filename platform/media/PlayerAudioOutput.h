#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/MediaComposition.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>

#include <memory>
#include <optional>

class QAudioSink;
class QIODevice;

namespace corvane {

class PlayerAudioStream;

// The sound of a composition played into the default sound device through a Qt audio sink, fed
// with the mix (PlayerAudioStream) by feed(), which the player calls at its display rate. While it
// plays, its position is the clock the picture follows.
//
// GUI thread only.
class PlayerAudioOutput {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;
    // What the sink holds: enough to bridge a busy moment of the GUI thread, which feeds it.
    static constexpr int bufferMicroseconds = 250000;

    // None without a sound device, or for a composition without sound.
    static std::unique_ptr<PlayerAudioOutput> make(std::shared_ptr<const MediaComposition> composition,
                                                   std::optional<AudioMix> audioMix);
    ~PlayerAudioOutput();
    PlayerAudioOutput(const PlayerAudioOutput&) = delete;
    PlayerAudioOutput& operator=(const PlayerAudioOutput&) = delete;

    // Plays from composition time `seconds`, replacing what played before.
    void start(double seconds, float volume);
    // Tops the sink's buffer up.
    void feed();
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
    QIODevice* input_ = nullptr; // the sink's, while it plays
    QByteArray buffer_;
};

} // namespace corvane
