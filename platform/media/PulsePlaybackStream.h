#pragma once

#include "platform/media/PulseContext.h"

#include <pulse/stream.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace corvane {

// Interleaved 32-bit float sound played straight into the PulseAudio server, over a connection
// made when the stream is opened. It stands in where Qt's audio sink has no device or has lost
// its server: Qt Multimedia connects to the server once a process and never again, while each
// stream opened here finds the server as it is now, one started late or restarted included.
//
// Not thread-safe: used by one thread, never the GUI thread (opening waits for the server).
class PulsePlaybackStream {
public:
    // None when no server answers within the timeout, or it refuses the stream.
    static std::unique_ptr<PulsePlaybackStream> open(int sampleRate, int channels,
                                                     std::chrono::microseconds buffer, float volume,
                                                     std::chrono::milliseconds timeout);
    ~PulsePlaybackStream();
    PulsePlaybackStream(const PulsePlaybackStream&) = delete;
    PulsePlaybackStream& operator=(const PulsePlaybackStream&) = delete;

    // Bytes the server takes now.
    std::size_t bytesFree() const;
    void write(const void* data, std::size_t size);
    // Microseconds of sound heard so far, the server's latency taken off.
    std::int64_t playedMicroseconds() const;
    void setVolume(float volume);
    // Whether the stream or its connection broke, as when the server went away.
    bool failed() const;

private:
    PulsePlaybackStream(std::unique_ptr<PulseContext> pulse, int channels);

    std::unique_ptr<PulseContext> pulse_;
    pa_stream* stream_ = nullptr;
    int channels_;
};

} // namespace corvane
