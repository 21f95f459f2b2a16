/*
 * Plays float sound through a stream on a PulseAudio connection of its own. open() makes the
 * connection, then the stream, and waits for the server's answer to each; after that every method
 * takes the mainloop lock for its one short call, since the mainloop thread works on the same
 * stream. Errors come back as zero room, zero time or failed().
 */
#include "platform/media/PulsePlaybackStream.h"

#include <pulse/introspect.h>
#include <pulse/volume.h>

namespace corvane {
namespace {

pa_cvolume volumeOf(int channels, float volume)
{
    pa_cvolume levels;
    // PulseAudio's volume scale is cubic, so the linear factor is converted: 0.125 becomes half of
    // PA_VOLUME_NORM, the cube root of 0.125 being 0.5.
    pa_cvolume_set(&levels, unsigned(channels), pa_sw_volume_from_linear(double(volume)));
    return levels;
}

} // namespace

std::unique_ptr<PulsePlaybackStream> PulsePlaybackStream::open(int sampleRate, int channels,
                                                               std::chrono::microseconds buffer, float volume,
                                                               std::chrono::milliseconds timeout)
{
    // The timeout applies to the connection and again to the stream below, so open() can wait for
    // about twice its length.
    auto pulse = PulseContext::connect(timeout);
    if (!pulse) return nullptr;
    std::unique_ptr<PulsePlaybackStream> playback(new PulsePlaybackStream(std::move(pulse), channels));
    const PulseContext& context = *playback->pulse_;
    // Declared after `playback`, so on an early return the lock is released before the destructor
    // of `playback` stops the mainloop thread.
    PulseContext::Lock lock(context);

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(sampleRate), std::uint8_t(channels)};
    playback->stream_ = pa_stream_new(context.context(), "Corvane movie", &spec, nullptr);
    if (!playback->stream_) return nullptr;
    pa_stream_set_state_callback(
        playback->stream_, [](pa_stream*, void* userdata) { static_cast<PulseContext*>(userdata)->signal(); },
        playback->pulse_.get());
    // As much as the server holds ahead of what is heard; the rest as the server likes.
    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    // At 48000 Hz in stereo, a buffer of 100 ms is 4800 sample frames of 8 bytes, so 38400 bytes.
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(buffer.count()), &spec));
    attributes.prebuf = std::uint32_t(-1);
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    // The two timing flags keep the playback time up to date and estimated between the server's
    // reports, which playedMicroseconds() reads. ADJUST_LATENCY makes the target length cover the
    // device's share of the latency too.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    const pa_cvolume levels = volumeOf(channels, volume);
    if (pa_stream_connect_playback(playback->stream_, nullptr, &attributes, flags, &levels, nullptr) < 0)
        return nullptr;
    pa_stream* stream = playback->stream_;
    // Waits for the end of CREATING rather than for READY, so that a refused stream ends the wait
    // at once and not at the timeout; the state test below tells the two apart.
    const bool ready = playback->pulse_->waitUntil(
        [stream] { return pa_stream_get_state(stream) != PA_STREAM_CREATING; }, timeout);
    if (!ready || pa_stream_get_state(stream) != PA_STREAM_READY) return nullptr;
    return playback;
}

PulsePlaybackStream::PulsePlaybackStream(std::unique_ptr<PulseContext> pulse, int channels)
    : pulse_(std::move(pulse)), channels_(channels)
{
}

PulsePlaybackStream::~PulsePlaybackStream()
{
    if (stream_) {
        // The stream goes before its connection, and the lock before the connection's thread.
        PulseContext::Lock lock(*pulse_);
        // Disconnecting changes the state, so the callback is taken off first.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    pulse_.reset();
}

std::size_t PulsePlaybackStream::bytesFree() const
{
    PulseContext::Lock lock(*pulse_);
    const std::size_t room = pa_stream_writable_size(stream_);
    // The library reports an error as the largest size_t; passed on as it is, it would look like
    // endless room.
    return room == std::size_t(-1) ? 0 : room;
}

void PulsePlaybackStream::write(const void* data, std::size_t size)
{
    PulseContext::Lock lock(*pulse_);
    // With no free callback the library copies the bytes, so the caller may reuse its buffer on
    // return.
    pa_stream_write(stream_, data, size, nullptr, 0, PA_SEEK_RELATIVE);
}

std::int64_t PulsePlaybackStream::playedMicroseconds() const
{
    PulseContext::Lock lock(*pulse_);
    pa_usec_t played = 0;
    // Fails while no timing report has come from the server yet, which counts as nothing heard.
    if (pa_stream_get_time(stream_, &played) < 0) return 0;
    return std::int64_t(played);
}

void PulsePlaybackStream::setVolume(float volume)
{
    PulseContext::Lock lock(*pulse_);
    const pa_cvolume levels = volumeOf(channels_, volume);
    // The volume belongs to the server's sink input, found by the stream's index. Dropping the
    // operation handle does not cancel the request; it only means that nobody waits for the
    // outcome.
    if (pa_operation* operation = pa_context_set_sink_input_volume(pulse_->context(), pa_stream_get_index(stream_),
                                                                  &levels, nullptr, nullptr))
        pa_operation_unref(operation);
}

bool PulsePlaybackStream::failed() const
{
    PulseContext::Lock lock(*pulse_);
    return pa_stream_get_state(stream_) != PA_STREAM_READY ||
           !PA_CONTEXT_IS_GOOD(pa_context_get_state(pulse_->context()));
}

} // namespace corvane
