/*
 * Renders a composition frame by frame and encodes it, with its audio mix, into a movie file. A
 * run first checks the input and fixes the time scale, frame count and sample count that the later
 * steps rely on. The video loop keeps a queue of frames being drawn, takes the oldest, converts
 * and encodes it, then brings the audio up to the end of that frame. The output opens only once
 * the first frame is there, because its size can decide the movie's. Frames in flight use this
 * object's renderer, so they are drained before it is destroyed.
 */
#include "platform/media/CompositionExport.h"

#include "platform/media/AudioSampleEncoder.h"
#include "platform/media/H264Output.h"
#include "platform/media/RasterFrames.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace corvane {
namespace {

using ExportCode = ExportSessionError::Code;

// Enough to keep a compositor that renders concurrently busy, few enough to bound the memory of
// the decoded source frames that each request holds.
constexpr unsigned maxFramesInFlight = 8;
// The most samples mixed at once, about 85 ms at 48 kHz; without video it is also the step between
// two looks at the cancel flag.
constexpr int audioChunk = 4096;
// A frame at 24, 25, 30 or 60 a second is a whole number of these ticks: 25, 24, 20 or 10.
constexpr std::int32_t movieTimeScale = 600;

std::unexpected<ExportSessionError> writeFailure(const MediaWriterError& error)
{
    return std::unexpected(ExportSessionError{.code = ExportCode::writingFailed, .writeError = error});
}

std::unexpected<ExportSessionError> failure(ExportCode code) { return std::unexpected(ExportSessionError{.code = code}); }

AssetWriterSettings aacSettings()
{
    return {.codec = AssetWriterSettings::Codec::aac,
            .channels = CompositionExport::audioChannels,
            .sampleRate = CompositionExport::audioSampleRate};
}

std::size_t framesInFlight()
{
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 here; 4 threads
    // give 4, and 16 give 8.
    return std::clamp(std::thread::hardware_concurrency(), 2u, maxFramesInFlight);
}

} // namespace

// renderer_ and mixer_ are built from composition_ and settings_, so the class must go on
// declaring those two first.
CompositionExport::CompositionExport(std::shared_ptr<const MediaComposition> composition,
                                     CompositionExportSettings settings)
    : composition_(composition ? std::move(composition) : std::make_shared<const MediaComposition>()),
      settings_(std::move(settings)), renderer_(composition_, settings_.videoComposition),
      mixer_(composition_, settings_.audioMix, audioSampleRate, audioChannels)
{
    // The frame started ahead is in flight too.
    if (const auto& compositor = renderer_.compositor()) compositor->setRequestsInFlight(int(framesInFlight()) + 1);
}

// Covers the ways out of runVideo that leave frames in flight, such as a failed encode, before the
// members they use are destroyed.
CompositionExport::~CompositionExport() { stopFrames(); }

// One call per object: started_ and audioWritten_ begin at zero and are not reset here.
std::expected<bool, ExportSessionError> CompositionExport::run(const std::atomic<bool>& cancelled,
                                                               const std::function<void(float)>& progress)
{
    if (auto checked = check(); !checked) return std::unexpected(checked.error());
    return hasVideo_ ? runVideo(cancelled, progress) : runAudioOnly(cancelled, progress);
}

std::expected<void, ExportSessionError> CompositionExport::check()
{
    duration_ = composition_->duration();
    if (!duration_.isNumeric() || duration_ <= RationalTime::zero()) return failure(ExportCode::nothingToExport);
    const auto& videoComposition = settings_.videoComposition;
    // A video composition takes the video path even where the composition has no video track; its
    // render size then stands in for a track's.
    hasVideo_ = videoComposition || !composition_->tracks(MediaType::video).empty();
    if (!hasVideo_ && !mixer_.hasAudio()) return failure(ExportCode::nothingToExport);
    if (videoComposition) {
        if (auto valid = videoComposition->validate(*composition_); !valid)
            return std::unexpected(
                ExportSessionError{.code = ExportCode::invalidVideoComposition, .videoCompositionError = valid.error()});
    }
    // The movie time scale when it counts whole frames, as it does for the usual rates.
    const RationalTime frameDuration = videoComposition ? videoComposition->frameDuration : RationalTime(1, 30);
    // At 1/30 s, 600 * 1 divides by 30, so a frame is 20 ticks of 600. At 1001/30000 s, 600600
    // leaves a remainder of 600, so the scale becomes 30000 and a frame 1001 ticks. Either way a
    // frame is a whole number of ticks and frame times do not drift.
    const bool onMovieScale = (std::int64_t(movieTimeScale) * frameDuration.value) % frameDuration.timeScale == 0;
    timeScale_ = onMovieScale ? movieTimeScale : frameDuration.timeScale;
    frameTicks_ = onMovieScale ? movieTimeScale * frameDuration.value / frameDuration.timeScale : frameDuration.value;
    durationTicks_ = av_rescale_rnd(duration_.value, timeScale_, duration_.timeScale, AV_ROUND_NEAR_INF);
    // Rounds up, so that a partial frame at the end still counts: 1.01 s is 606 ticks, which at 20
    // a frame makes 31 frames. At least one remains when the duration rounds to zero ticks.
    frameCount_ = std::max<std::int64_t>(1, (durationTicks_ + frameTicks_ - 1) / frameTicks_);
    audioSamples_ = av_rescale_rnd(duration_.value, audioSampleRate, duration_.timeScale, AV_ROUND_NEAR_INF);
    audioWindow_ = {RationalTime(0, audioSampleRate), RationalTime(audioSamples_, audioSampleRate)};
    return {};
}

RationalTime CompositionExport::frameTime(std::int64_t index) const
{
    return RationalTime(index * frameTicks_, timeScale_);
}

std::expected<bool, ExportSessionError> CompositionExport::runVideo(const std::atomic<bool>& cancelled,
                                                                    const std::function<void(float)>& progress)
{
    const std::size_t depth = framesInFlight();
    for (std::int64_t index = 0; index < frameCount_; ++index) {
        // Must come before the loop below: it waits until the other thread is done with the
        // renderer, and it queues that frame ahead of later ones, which keeps the queue in display
        // order.
        collectStarted();
        // With a depth of 4, the first pass starts frames 0 to 3; frame 0 is taken out, startAhead
        // hands over frame 4, and the next pass finds four in the queue again.
        while (started_ < frameCount_ && inFlight_.size() < depth && !cancelled)
            inFlight_.push_back(renderer_.start(frameTime(started_++)));
        // A cancel can stop the filling with nothing queued, and nextFrame needs a frame in the
        // queue.
        if (cancelled) break;
        auto frame = nextFrame();
        // A frame that failed because the export was cancelled is the cancel's.
        if (cancelled) break;
        if (!frame) {
            stopFrames();
            return std::unexpected(frame.error());
        }
        startAhead();
        if (!output_.isOpen()) {
            if (auto opened = open(videoSize(*frame)); !opened) return std::unexpected(opened.error());
        }
        // blackFrame takes its size from the converter, so this has to follow open.
        const AVFrame* picture = *frame ? frame->get() : blackFrame();
        if (!picture) return writeFailure({MediaWriterError::Code::cannotConvertFrame, AVERROR(ENOMEM)});
        if (auto encoded = encodeFrame(*picture, index); !encoded) return std::unexpected(encoded.error());
        // Counted from time zero rather than added up per frame, so rounding does not accumulate:
        // frames of 1001/30000 s end at samples 1602 and 3203. The last frame's nominal end can
        // pass the composition's, hence the limit below.
        const std::int64_t audioEnd = av_rescale_rnd(frameTime(index + 1).value, audioSampleRate, timeScale_, AV_ROUND_NEAR_INF);
        if (auto encoded = encodeAudio(std::min(audioEnd, audioSamples_)); !encoded) return std::unexpected(encoded.error());
        if (progress) progress(float(index + 1) / float(frameCount_));
    }
    // Also taken when the flag is set after the last frame was encoded; the file is then left
    // unfinished.
    if (cancelled) {
        stopFrames();
        return false;
    }
    if (auto finished = finish(); !finished) return std::unexpected(finished.error());
    return true;
}

std::expected<bool, ExportSessionError> CompositionExport::runAudioOnly(const std::atomic<bool>& cancelled,
                                                                        const std::function<void(float)>& progress)
{
    if (auto opened = openAudio(); !opened) return std::unexpected(opened.error());
    while (audioWritten_ < audioSamples_) {
        if (cancelled) return false;
        if (auto encoded = encodeAudio(std::min(audioSamples_, audioWritten_ + audioChunk)); !encoded)
            return std::unexpected(encoded.error());
        if (progress) progress(float(audioWritten_) / float(audioSamples_));
    }
    if (auto finished = finish(); !finished) return std::unexpected(finished.error());
    return true;
}

// Expects starting_ to be empty, which collectStarted at the top of each pass of runVideo sees to.
void CompositionExport::startAhead()
{
    if (started_ >= frameCount_) return;
    const RationalTime time = frameTime(started_++);
    try {
        // The outer future is ready when start has returned, the inner one when the frame is
        // drawn. Without the async policy the call could be deferred until get, and nothing would
        // overlap with the encoding.
        starting_ = std::async(std::launch::async, [this, time] { return renderer_.start(time); });
    } catch (const std::system_error&) {
        inFlight_.push_back(renderer_.start(time)); // no thread to be had: started here
    }
}

void CompositionExport::collectStarted()
{
    // Blocks until start has returned; get also leaves starting_ invalid, so a second call does
    // nothing.
    if (starting_.valid()) inFlight_.push_back(starting_.get());
}

void CompositionExport::stopFrames()
{
    // Comes first, so that the frame being started is cancelled and waited for with the others.
    collectStarted();
    if (inFlight_.empty()) return;
    if (const auto& compositor = renderer_.compositor()) compositor->cancelAllPendingRequests();
    // Only waits: the results, errors among them, are dropped with the queue.
    for (auto& frame : inFlight_) frame.wait();
    inFlight_.clear();
}

std::expected<SharedFrame, ExportSessionError> CompositionExport::nextFrame()
{
    // Blocks until the oldest frame is drawn. The queue must not be empty.
    auto result = inFlight_.front().get();
    inFlight_.pop_front();
    if (result) return *result;
    // The tracks as they are: a stretch without video shows black, as a player shows it.
    if (!renderer_.compositor() && result.error().code == CompositionImageError::Code::noSourceFrame)
        return SharedFrame{};
    return std::unexpected(ExportSessionError{.code = ExportCode::frameFailed, .frameError = result.error()});
}

QSize CompositionExport::videoSize(const SharedFrame& firstFrame) const
{
    MediaSize size = renderer_.renderSize();
    if (!settings_.videoComposition) {
        const auto tracks = composition_->tracks(MediaType::video);
        // There is a track here, since without a video composition check chooses video only when
        // it finds one. Its natural size serves when the movie begins with black; otherwise the
        // decoded frame's own size replaces it.
        size = tracks.front()->naturalSize();
        if (firstFrame) size = {double(firstFrame->width), double(firstFrame->height)};
    }
    return exportVideoSize(settings_.preset, size);
}

const AVFrame* CompositionExport::blackFrame()
{
    if (!black_) {
        black_ = makeFrame(AV_PIX_FMT_RGBA, converter_.contentWidth(), converter_.contentHeight());
        if (!black_) return nullptr;
        // Goes row by row because linesize may be larger than the 4 bytes per pixel that a row
        // uses.
        for (int y = 0; y < black_->height; ++y)
            std::fill_n(black_->data[0] + std::ptrdiff_t(y) * black_->linesize[0], 4 * black_->width, 0);
    }
    return black_.get();
}

std::expected<void, ExportSessionError> CompositionExport::open(QSize videoSize)
{
    if (videoSize.isEmpty())
        return std::unexpected(ExportSessionError{.code = ExportCode::frameFailed,
                                                  .frameError = {CompositionImageError::Code::noSourceFrame}});
    // Only this nominal rate is rounded, 30000/1001 becoming 30; the timestamps keep the exact
    // frame duration in ticks.
    const double frameRate = double(timeScale_) / double(frameTicks_);
    const H264OutputSettings video{.muxerName = settings_.container == MovieContainer::quickTime ? "mov" : "mp4",
                             .file = settings_.file,
                             .width = videoSize.width(),
                             .height = videoSize.height(),
                             .timeScale = timeScale_,
                             .frameRate = std::llround(frameRate),
                             .fastStart = settings_.fastStart,
                             .bitRate = settings_.videoBitRate};
    std::vector<EncodedOutput::StreamSettings> audio;
    if (mixer_.hasAudio()) {
        audio.push_back(AudioSampleEncoder::streamSettings(aacSettings()));
        // Audio comes second, after the video; in a movie without video, openAudio makes it stream
        // 0. Left at -1, no audio encoder is made.
        audioStream_ = 1;
    }
    if (auto opened = openH264Output(output_, video, audio); !opened) return writeFailure(opened.error());
    if (auto ready = converter_.open(videoSize.width(), videoSize.height(), SWS_BICUBIC); !ready)
        return writeFailure(ready.error());
    if (audioStream_ < 0) return {};
    audio_ = std::make_unique<AudioSampleEncoder>(output_, audioStream_, aacSettings());
    if (auto started = audio_->start(); !started) return writeFailure(started.error());
    return {};
}

std::expected<void, ExportSessionError> CompositionExport::openAudio()
{
    const auto stream = AudioSampleEncoder::streamSettings(aacSettings());
    EncodedOutput::Settings target;
    target.muxerName = settings_.container == MovieContainer::quickTime ? "mov" : "mp4";
    // Audio is the output's main stream here, so its codec takes the place that video has
    // otherwise.
    target.codec = stream.codec;
    target.file = settings_.file;
    if (settings_.fastStart) target.muxerOptions.emplace_back("movflags", "+faststart");
    if (auto opened = output_.open(target, stream.setup); !opened) return writeFailure(opened.error());
    audioStream_ = 0;
    audio_ = std::make_unique<AudioSampleEncoder>(output_, audioStream_, aacSettings());
    if (auto started = audio_->start(); !started) return writeFailure(started.error());
    return {};
}

std::expected<void, ExportSessionError> CompositionExport::encodeFrame(const AVFrame& frame, std::int64_t index)
{
    auto converted = converter_.convert(frame);
    if (!converted) return writeFailure(converted.error());
    const std::int64_t pts = index * frameTicks_;
    (*converted)->pts = pts;
    // The last frame lasts until the end of the composition.
    const bool last = index == frameCount_ - 1;
    // With 606 ticks and frames of 20, the frame at 600 lasts 6. The minimum of 1 matters when the
    // whole duration rounds to zero ticks.
    output_.setPacketDuration(last ? std::max<std::int64_t>(1, durationTicks_ - pts) : frameTicks_);
    if (auto encoded = output_.encode(**converted); !encoded) return writeFailure(encoded.error());
    return {};
}

// `end` is a position, not a count, so a call whose end is already reached does nothing.
// audioWritten_ moves on only after the encoder took the chunk.
std::expected<void, ExportSessionError> CompositionExport::encodeAudio(std::int64_t end)
{
    if (!audio_) return {};
    while (audioWritten_ < end) {
        const int count = int(std::min<std::int64_t>(audioChunk, end - audioWritten_));
        auto mixed = mixer_.read(audioWritten_, count);
        if (!mixed) return std::unexpected(ExportSessionError{.code = ExportCode::audioFailed, .readError = mixed.error()});
        SampleBuffer sample;
        sample.mediaType = MediaType::audio;
        sample.presentationTime = RationalTime(audioWritten_, audioSampleRate);
        sample.duration = RationalTime(count, audioSampleRate);
        sample.frame = std::move(*mixed);
        if (auto added = audio_->add(sample, audioWindow_); !added) return writeFailure(added.error());
        audioWritten_ += count;
    }
    return {};
}

std::expected<void, ExportSessionError> CompositionExport::finish()
{
    // Samples can be left after the last frame when the duration rounds down in ticks: 1.0005 s is
    // 600 ticks, or 30 frames that end at sample 48000, but 48024 samples.
    if (auto encoded = encodeAudio(audioSamples_); !encoded) return encoded;
    if (audio_) {
        // The audio encoder writes into output_, so it has to finish before the output is closed.
        if (auto finished = audio_->finish(audioWindow_); !finished) return writeFailure(finished.error());
    }
    if (auto finished = output_.finish(); !finished) return writeFailure(finished.error());
    return {};
}

} // namespace corvane
