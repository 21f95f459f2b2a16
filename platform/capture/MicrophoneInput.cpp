/*
 * Records one PulseAudio source and hands the sound on in stereo buffers of 960 frames, each
 * stamped on the capture clock. start() connects and waits until the stream is ready; after that
 * the mainloop thread calls onReadable, which measures the time, gathers samples in pending_ and
 * cuts full buffers from them for the handler. start() and stop() touch the stream only under the
 * mainloop lock, which keeps them out of a read running on the mainloop thread.
 */
#include "platform/capture/MicrophoneInput.h"

#include "platform/capture/CaptureClock.h"
#include "platform/media/PulseContext.h"
#include "platform/capture/PulseSources.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <pulse/error.h>
#include <pulse/stream.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace corvane {
namespace {

constexpr pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, MicrophoneInput::sampleRate, MicrophoneInput::channelCount};

// True once waiting has no more use: the stream is ready, failed or ended, so the caller still has
// to check which. Ask only after the connect call, because an unconnected stream does not count as
// good either.
bool streamSettled(pa_stream* stream)
{
    const auto state = pa_stream_get_state(stream);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

// Copies the samples into a buffer the frame owns, so the caller may erase its own afterwards. The
// format is interleaved, hence both channels lie in data[0]. Gives null when memory runs out.
SharedFrame makeAudioFrame(const float* samples, int frames)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = MicrophoneInput::sampleRate;
    frame->nb_samples = frames;
    av_channel_layout_default(&frame->ch_layout, MicrophoneInput::channelCount);
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    std::memcpy(frame->data[0], samples, sizeof(float) * static_cast<std::size_t>(frames) * MicrophoneInput::channelCount);
    return shareFrame(frame);
}

} // namespace

MicrophoneInput::MicrophoneInput(CaptureDevice device) : device_(std::move(device)) {}

MicrophoneInput::~MicrophoneInput()
{
    stop();
    pulse_.reset();
}

std::expected<void, CaptureInputError> MicrophoneInput::start(SampleHandler handler)
{
    if (running_) return std::unexpected(CaptureInputError::alreadyRunning);
    pulse_.reset(); // a connection left by a stop from the handler
    if (device_.sourceName.empty()) return std::unexpected(CaptureInputError::deviceUnavailable);
    pulse_ = PulseContext::connect(pulseServerTimeout);
    if (!pulse_) return std::unexpected(CaptureInputError::deviceUnavailable);

    handler_ = std::move(handler);
    pending_.clear();
    deliveredFrames_ = 0;
    clock_.reset();
    lastStamp_ = -1;

    PulseContext::Lock lock(*pulse_);
    stream_ = pa_stream_new(pulse_->context(), "Corvane recording", &sampleSpec, nullptr);
    if (!stream_) return std::unexpected(CaptureInputError::cannotOpenDevice);
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* pulse) { static_cast<PulseContext*>(pulse)->signal(); }, pulse_.get());
    pa_stream_set_read_callback(stream_, &onReadable, this);
    // Fragments of one buffer keep the latency, and so the error of the times, small.
    pa_buffer_attr attributes{};
    // The value -1 leaves the maximum length to the server. A fragment is 8 bytes per frame times
    // 960 frames, 7680 bytes.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(pa_frame_size(&sampleSpec) * framesPerBuffer);
    // The automatic timing updates supply the source latency that readAvailable() takes into
    // account; the last flag keeps the server from moving the stream to another source.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, device_.sourceName.c_str(), &attributes, flags) < 0) {
        closeStream();
        return std::unexpected(CaptureInputError::cannotOpenDevice);
    }
    auto* stream = stream_;
    const bool settled = pulse_->waitUntil([stream] { return streamSettled(stream); }, pulseServerTimeout);
    if (!settled || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        // Read before closeStream(), whose calls on the same context could replace the error.
        const int error = pa_context_errno(pulse_->context());
        closeStream();
        return std::unexpected(error == PA_ERR_NOENTITY || !settled ? CaptureInputError::deviceUnavailable
                                                                    : CaptureInputError::cannotOpenDevice);
    }
    // Until this is set deliverFullBuffers() hands nothing on; samples read earlier wait in
    // pending_.
    running_ = true;
    return {};
}

void MicrophoneInput::stop()
{
    if (!pulse_) return;
    {
        PulseContext::Lock lock(*pulse_);
        // When the handler calls this, readAvailable() is still on the stack: it finds stream_
        // null and running_ false, and both of its loops end.
        closeStream();
        running_ = false;
    }
    // The mainloop thread cannot stop itself: a stop from the handler leaves the connection to
    // the next start or to the destructor.
    if (!pulse_->isMainloopThread()) pulse_.reset();
}

// With the mainloop lock held.
void MicrophoneInput::closeStream()
{
    if (!stream_) return;
    // The callbacks go first, since disconnecting changes the stream's state and would otherwise
    // call back.
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void MicrophoneInput::onReadable(pa_stream*, std::size_t, void* userdata)
{
    static_cast<MicrophoneInput*>(userdata)->readAvailable();
}

void MicrophoneInput::readAvailable()
{
    const std::int64_t now = captureClockNow().value;
    // The oldest unread sample waited in the source, then in our buffer. The stream's own latency
    // is not used: for the monitor of a sink it adds what players buffered ahead in that sink,
    // which is no part of when the monitor heard a sample.
    pa_usec_t latency = pa_bytes_to_usec(pa_stream_readable_size(stream_), &sampleSpec);
    if (const pa_timing_info* timing = pa_stream_get_timing_info(stream_)) latency += timing->source_usec;
    // The index of the oldest unread frame, so this must come before the loop adds to pending_.
    // With 1920 frames delivered and 400 floats pending it is 2120; 20 ms readable plus 5 ms in
    // the source put its time 25,000,000 ns before now.
    const std::int64_t headFrame = deliveredFrames_ + static_cast<std::int64_t>(pending_.size() / channelCount);
    clock_.measure(headFrame, now - static_cast<std::int64_t>(latency) * 1000);

    while (stream_ && pa_stream_readable_size(stream_) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0) break;
        const std::size_t count = bytes / sizeof(float);
        // A hole in the stream is silence of its length.
        if (data) {
            const auto* samples = static_cast<const float*>(data);
            pending_.insert(pending_.end(), samples, samples + count);
        } else {
            pending_.insert(pending_.end(), count, 0.0F);
        }
        // Dropped before delivery, because the handler may stop the input and leave no stream to
        // drop from. Holes have to be dropped as well.
        pa_stream_drop(stream_);
        if (clock_.isSettled()) deliverFullBuffers();
    }
}

void MicrophoneInput::deliverFullBuffers()
{
    constexpr std::size_t samplesPerBuffer = std::size_t{framesPerBuffer} * channelCount;
    std::size_t offset = 0;
    while (running_ && pending_.size() - offset >= samplesPerBuffer) {
        SampleBuffer sample;
        sample.mediaType = MediaType::audio;
        std::int64_t time = clock_.timeOfFrame(deliveredFrames_);
        // A clock moved back could repeat or reverse times; stamps stay strictly increasing.
        if (time <= lastStamp_) time = lastStamp_ + 1;
        lastStamp_ = time;
        sample.presentationTime = RationalTime(time, captureClockTimeScale);
        sample.duration = RationalTime(framesPerBuffer, sampleRate);
        sample.frame = makeAudioFrame(pending_.data() + offset, framesPerBuffer);
        offset += samplesPerBuffer;
        // Counted even when no frame could be made, so later buffers keep their right times.
        deliveredFrames_ += framesPerBuffer;
        if (sample.frame) handler_(std::move(sample));
    }
    // Erased once after the loop, so the rest moves only once: of 2500 floats one buffer takes
    // 1920 and 580 stay.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace corvane
