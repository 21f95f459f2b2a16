#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/MediaComposition.h"
#include "platform/media/PlayerSoundOutput.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

class PlayerAudioStream;

// The sound of a composition played into the default sound device through a Qt audio sink, fed
// with the mix (PlayerAudioStream). While it plays, its position is the clock the picture follows.
// Once Qt has found no device, could not start a sink or lost its sound server, outputs play
// through a PulseAudio stream of their own (PulsePlaybackStream) instead, opened at each start: a
// server started late, or restarted, is heard from the next Play (from the same Play when it is
// the sink's start that fails).
//
// The sink, the stream and their feeding live on a thread of the output's own, which runs an event
// loop: opening a sink waits for the sound server, for as long as the server takes to answer, and
// the GUI thread must never wait for it. The GUI thread posts commands to that thread and reads the
// position the thread publishes. Until the sink of a start() has played anything, the position is
// 0; an output without a device, or whose sink fails, says so through failed().
//
// Called on the GUI thread (any one thread).
class PlayerAudioOutput final : public PlayerSoundOutput {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;
    // What the sink holds: enough to bridge a busy moment of the thread that feeds it.
    static constexpr int bufferMicroseconds = 250000;
    // How often the sink is topped up and its position read.
    static constexpr int feedMilliseconds = 10;

    // None for a composition without sound.
    static std::unique_ptr<PlayerAudioOutput> make(std::shared_ptr<const MediaComposition> composition,
                                                   std::optional<AudioMix> audioMix);
    // Returns at once; the sound thread ends on its own once it has closed the sink.
    ~PlayerAudioOutput() override;
    PlayerAudioOutput(const PlayerAudioOutput&) = delete;
    PlayerAudioOutput& operator=(const PlayerAudioOutput&) = delete;

    // Plays from composition time `seconds`, replacing what played before: nothing queued before
    // is heard after, and the position counts from this start.
    void start(double seconds, float volume) override;
    void stop() override;
    void setVolume(float volume) override;

    // Seconds of sound the device has played since start().
    double playedSeconds() const override;
    // Whether there is no sound device, or the sink stopped with an error, as when the sound
    // server went away.
    bool failed() const override;

private:
    class Thread;
    // The sink's state as last read on the sound thread.
    struct Published {
        std::uint64_t start = 0; // the start() the position belongs to
        std::int64_t playedMicroseconds = 0;
        double readAt = 0; // steady seconds of that reading
        bool failed = false;
    };

    // What the sound thread tells the GUI thread; it outlives the output while the thread ends.
    struct Shared {
        std::mutex mutex;
        Published published;
    };

    explicit PlayerAudioOutput(Thread* thread, std::shared_ptr<Shared> shared);
    template <typename Command>
    void post(Command command);

    Thread* thread_; // lives on the sound thread; deleted there once it has ended
    std::shared_ptr<Shared> shared_;
    std::uint64_t starts_ = 0;
    bool playing_ = false;
};

} // namespace corvane
