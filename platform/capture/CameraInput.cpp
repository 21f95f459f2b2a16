/*
 * Reads a camera through FFmpeg, decodes its video and hands each frame, with a timestamp, to a
 * handler. start() opens the device on the caller's thread, so that errors can be returned, and
 * then launches run(), which reads packets, decodes them and calls deliver() until it is told to
 * stop or reading fails. stopping_ is the request to end and running_ tells whether the capture is
 * still active. While the thread runs, it alone uses the input, the decoder and the last
 * timestamp, so these need no lock.
 */
#include "platform/capture/CameraInput.h"

#include "platform/capture/CaptureClock.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/mathematics.h>
}

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace corvane {
namespace {

// How far a driver time may lie from now and still be taken for a monotonic-clock time.
constexpr std::int64_t plausiblePastNs = 10'000'000'000;
constexpr std::int64_t plausibleFutureNs = 1'000'000'000;
// The device is read non-blocking; while it has no frame the thread waits this long.
constexpr auto idleWait = std::chrono::milliseconds(2);

// The device formats must be registered before the lookup can find one by name; call_once keeps
// this to a single time even with several cameras starting together.
const AVInputFormat* videoForLinux()
{
    static std::once_flag registered;
    std::call_once(registered, [] { avdevice_register_all(); });
    return av_find_input_format("video4linux2");
}

// Separates a camera that is missing, busy or failing from one that was reached but could not be
// opened as asked.
CaptureInputError openError(int error)
{
    switch (error) {
    case AVERROR(ENOENT):
    case AVERROR(ENODEV):
    case AVERROR(ENXIO):
    case AVERROR(EBUSY):
    case AVERROR(EIO): return CaptureInputError::deviceUnavailable;
    default: return CaptureInputError::cannotOpenDevice;
    }
}

} // namespace

CameraInput::CameraInput(CaptureDevice device) : device_(std::move(device)) {}

CameraInput::~CameraInput()
{
    stop();
    if (thread_.joinable()) thread_.join();
}

std::expected<void, CaptureInputError> CameraInput::start(SampleHandler handler)
{
    // After a stop() from the handler, running_ stays true until run() has finished, so a start()
    // in that gap is refused.
    if (running_) return std::unexpected(CaptureInputError::alreadyRunning);
    // A thread that ended by itself (or was stopped from its handler) is collected here.
    if (thread_.joinable()) thread_.join();
    if (auto opened = open(); !opened) return opened;
    handler_ = std::move(handler);
    stopping_ = false;
    lastStamp_ = -1;
    // Set before the thread exists: a run() that ended at once would otherwise clear the flag
    // first and leave it wrongly true.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return {};
}

void CameraInput::stop()
{
    stopping_ = true;
    // A thread cannot join itself, so a call from the handler only sets the flag, and a later
    // start(), stop() or the destructor does the join.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::expected<void, CaptureInputError> CameraInput::open()
{
    struct stat node{};
    if (device_.devicePath.empty() || ::stat(device_.devicePath.c_str(), &node) != 0)
        return std::unexpected(CaptureInputError::deviceUnavailable);
    // A FIFO is the cameras' stand-in: a stream whose container FFmpeg finds from its content.
    const bool standIn = S_ISFIFO(node.st_mode);
    // A null format makes FFmpeg probe the content, as the FIFO needs.
    const AVInputFormat* format = standIn ? nullptr : videoForLinux();
    if (!standIn && !format) return std::unexpected(CaptureInputError::cannotOpenDevice);

    AVFormatContext* context = avformat_alloc_context();
    if (!context) return std::unexpected(CaptureInputError::cannotOpenDevice);
    // The context is allocated by hand because this flag has to be set before the device is
    // opened.
    context->flags |= AVFMT_FLAG_NONBLOCK;
    // Default timestamps: the driver's own buffer times, unconverted.
    if (const int result = avformat_open_input(&context, device_.devicePath.c_str(), format, nullptr); result < 0)
        return std::unexpected(openError(result));
    // Ownership starts only here: avformat_open_input frees the context itself on failure, and an
    // earlier owner would free it again.
    InputPtr input(context);

    streamIndex_ = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex_ < 0) return std::unexpected(CaptureInputError::cannotOpenDevice);
    const AVStream* stream = input->streams[streamIndex_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return std::unexpected(CaptureInputError::cannotOpenDevice);
    ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return std::unexpected(CaptureInputError::cannotOpenDevice);
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::unexpected(CaptureInputError::cannotOpenDevice);

    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // The length of one frame on the capture clock: 30 frames per second gives 33,333,333 ns.
    // Without a known rate the duration is invalid.
    frameDuration_ = rate.num > 0 ? RationalTime(av_rescale(rate.den, captureClockTimeScale, rate.num), captureClockTimeScale)
                                  : RationalTime::invalid();
    // Handed over only when every step has succeeded, so a failed open() leaves no half-prepared
    // input or decoder behind.
    input_ = std::move(input);
    decoder_ = std::move(decoder);
    return {};
}

void CameraInput::run()
{
    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::FramePtr frame(av_frame_alloc());
    while (packet && frame && !stopping_) {
        const int result = av_read_frame(input_.get(), packet.get());
        if (result == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(idleWait);
            continue;
        }
        if (result < 0) break; // unplugged, or the driver failed: the camera is gone
        // Packets of other streams are dropped, and one the decoder refuses is skipped without
        // ending the capture. A packet may yield no frame or several, hence the inner loop.
        if (packet->stream_index == streamIndex_ && avcodec_send_packet(decoder_.get(), packet.get()) >= 0) {
            while (!stopping_ && avcodec_receive_frame(decoder_.get(), frame.get()) >= 0) {
                deliver(*frame);
                av_frame_unref(frame.get());
            }
        }
        av_packet_unref(packet.get());
    }
    // The device is closed before running_ is cleared, so whoever sees isRunning() turn false can
    // open the camera again.
    decoder_.reset();
    input_.reset();
    running_ = false;
}

void CameraInput::deliver(const AVFrame& decoded)
{
    // The clone holds its own reference to the picture data, which therefore outlives the unref in
    // run(). If it cannot be made, the frame is dropped.
    AVFrame* copy = av_frame_clone(&decoded);
    if (!copy) return;
    SampleBuffer sample;
    sample.mediaType = MediaType::video;
    sample.presentationTime = stamp(decoded.pts);
    sample.duration = frameDuration_;
    sample.frame = shareFrame(copy);
    // Checked again because stop() may have been called from another thread since the frame was
    // decoded.
    if (!stopping_) handler_(std::move(sample));
}

RationalTime CameraInput::stamp(std::int64_t pts)
{
    const std::int64_t now = captureClockNow().value;
    std::int64_t time = now;
    if (pts != AV_NOPTS_VALUE) {
        const AVRational timeBase = input_->streams[streamIndex_]->time_base;
        const std::int64_t driverTime = av_rescale_q(pts, timeBase, AVRational{1, captureClockTimeScale});
        // With now at 100 s, driver times from 90 s to 101 s are accepted. A time counted on
        // another clock, such as the wall clock, normally falls far outside, and the receipt time
        // is kept.
        if (driverTime <= now + plausibleFutureNs && driverTime >= now - plausiblePastNs) time = driverTime;
    }
    // Strictly increasing, whichever clock a frame came by.
    if (time <= lastStamp_) time = lastStamp_ + 1;
    // After a stamp of 500, a frame timed 480 or 500 gets 501.
    lastStamp_ = time;
    return RationalTime(time, captureClockTimeScale);
}

} // namespace corvane
