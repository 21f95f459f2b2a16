/*
 * Writes one video or audio track to a movie file, encoding on a serial queue so that callers
 * don't wait for the encoder. The order of calls is addInput, startWriting, startSession, append
 * for each sample, then finishWriting or cancelWriting. Each append stores a sample under the
 * mutex and posts one task that encodes the oldest sample stored. Status, queue and session are
 * shared under that mutex, while the encoder, once writing has started, belongs to the queue's
 * tasks. Those tasks hold the shared core themselves, so it lives as long as they need it.
 */
#include "platform/media/AssetWriter.h"

#include "platform/media/AudioSampleEncoder.h"
#include "platform/media/RecordingFragments.h"
#include "platform/media/SampleEncoder.h"
#include "platform/media/SessionWindow.h"
#include "platform/media/VideoSampleEncoder.h"
#include "platform/system/SerialQueue.h"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;
using WriterStatus = AssetWriter::Status;

// At 60 frames a second this rides out a tenth of a second of slow encoding.
constexpr std::size_t videoQueueFrames = 6;
constexpr double audioQueueSeconds = 1.0;
constexpr int maxSide = 16384;
// A few seconds of copying on a plain disk.
constexpr std::uintmax_t largestRewrittenFile = 512ull << 20;
constexpr std::array<double, 12> aacSampleRates{8000, 11025, 12000, 16000, 22050, 24000,
                                                32000, 44100, 48000, 64000, 88200, 96000};

// A zero side, channel count or sample rate is accepted as unspecified, but width and height must
// be both zero or both set: 1920 by 0 is refused.
bool acceptsSettings(MediaType mediaType, const AssetWriterSettings& settings)
{
    using Codec = AssetWriterSettings::Codec;
    if (mediaType == MediaType::video)
        return settings.codec == Codec::h264 && settings.width >= 0 && settings.height >= 0 &&
               settings.width <= maxSide && settings.height <= maxSide && (settings.width == 0) == (settings.height == 0);
    return settings.codec == Codec::aac && settings.channels >= 0 && settings.channels <= 2 &&
           (settings.sampleRate == 0 || std::ranges::find(aacSampleRates, settings.sampleRate) != aacSampleRates.end());
}

// The append step relies on this before it counts audio time, which reads the frame and divides by
// its sample rate.
bool hasSamples(const SampleBuffer& sample)
{
    const AVFrame* frame = sample.frame.get();
    if (!frame || !sample.presentationTime.isNumeric()) return false;
    if (sample.mediaType == MediaType::video) return frame->width > 0 && frame->height > 0;
    return frame->nb_samples > 0 && frame->sample_rate > 0 && frame->ch_layout.nb_channels > 0;
}

// For a sample that has passed hasSamples. A frame of 1024 samples at 48000 Hz counts as about
// 0.021 seconds.
double audioSeconds(const SampleBuffer& sample)
{
    if (sample.mediaType != MediaType::audio) return 0;
    return double(sample.frame->nb_samples) / sample.frame->sample_rate;
}

} // namespace

// What the writer shares with the tasks on its queue, which may outlive it by the task running.
struct AssetWriter::Core {
    Core(std::filesystem::path path, AssetFileType fileType) : file(std::move(path)), type(fileType) {}

    const std::filesystem::path file;
    const AssetFileType type;

    // Guards the fields from status to queuedAudioSeconds. It isn't recursive, so code that holds
    // it must not call encodeNext, fail or finish.
    mutable std::mutex mutex;
    WriterStatus status = WriterStatus::unknown;
    std::optional<MediaWriterError> error;
    std::optional<MediaType> inputType;
    std::optional<AssetWriterSettings> settings;
    bool realTime = false;
    bool sessionStarted = false;
    bool finishing = false;
    bool wroteFile = false; // writing started, so the file at the path is this writer's
    SessionWindow session;
    std::deque<SampleBuffer> queued;
    double queuedAudioSeconds = 0;

    // Made by startWriting before any task runs; afterwards used on the writer's queue only.
    std::unique_ptr<SampleEncoder> encoder;

    // Call with the mutex held. The limit is checked before a sample is added, so audio can pass
    // it by one buffer: with 0.99 seconds queued, another buffer still gets in.
    bool isFull() const
    {
        if (inputType == MediaType::audio) return queuedAudioSeconds >= audioQueueSeconds;
        return queued.size() >= videoQueueFrames;
    }

    const char* muxerName() const { return type == AssetFileType::appleM4A ? "ipod" : "mov"; }

    std::unique_ptr<SampleEncoder> makeEncoder() const
    {
        if (inputType == MediaType::video)
            return std::make_unique<VideoSampleEncoder>(file, settings.value_or(AssetWriterSettings{}));
        return std::make_unique<AudioSampleEncoder>(
            file, muxerName(), settings.value_or(AssetWriterSettings{.codec = AssetWriterSettings::Codec::aac}));
    }

    // Encodes the oldest queued sample.
    void encodeNext()
    {
        // The lock covers only taking the sample and the window; encoding runs without it, so
        // callers can append meanwhile.
        SampleBuffer sample;
        SessionWindow window;
        {
            std::lock_guard lock(mutex);
            // Tasks outnumber samples once a failure or a cancel has emptied the queue; the spare
            // ones end here.
            if (queued.empty() || status != WriterStatus::writing) return;
            sample = std::move(queued.front());
            queued.pop_front();
            // An empty queue resets the sum to exactly 0, so rounding errors from the repeated
            // subtraction don't build up.
            queuedAudioSeconds = queued.empty() ? 0 : queuedAudioSeconds - audioSeconds(sample);
            window = session;
        }
        if (!encoder) return;
        if (auto added = encoder->add(sample, window); !added) fail(added.error());
    }

    void fail(const MediaWriterError& failure)
    {
        {
            std::lock_guard lock(mutex);
            // A writer cancelled while the sample was being encoded stays cancelled and gets no
            // error.
            if (status == WriterStatus::writing) {
                status = WriterStatus::failed;
                error = failure;
            }
            queued.clear();
            queuedAudioSeconds = 0;
        }
        // Later tasks find the status changed and return before they need the encoder.
        encoder.reset();
    }

    void finish(const std::function<void()>& completion)
    {
        // Encodes what is still queued. The lock is dropped before each encodeNext, which takes it
        // itself; a failure or a cancel ends the loop through the status.
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (queued.empty() || status != WriterStatus::writing) break;
            }
            encodeNext();
        }
        // Read after the queue is drained, so an endSession that came during the draining still
        // counts.
        SessionWindow window;
        {
            std::lock_guard lock(mutex);
            window = session;
        }
        std::optional<MediaWriterError> failure;
        // There is no encoder left if a sample failed; failure then stays empty, and the status,
        // already failed, is kept below.
        if (encoder) {
            if (auto finished = encoder->finish(window); !finished) failure = finished.error();
            // The encoder must be gone, and the file with it closed, before the file is measured
            // and rewritten.
            encoder.reset();
            // Best made regular, as files were before fragments; a fragmented file that cannot
            // be rewritten (a full disk) is whole and playable all the same. A very large one is
            // left so: copying it would outlast the wait of whoever stops the recording.
            std::error_code sizeError;
            const auto size = std::filesystem::file_size(file, sizeError);
            if (!failure && !sizeError && size <= largestRewrittenFile) (void)rewriteAsRegularMovie(file, muxerName());
        }
        {
            std::lock_guard lock(mutex);
            // Only a writer still writing gets a result here, so an earlier failure keeps its own
            // error.
            if (status == WriterStatus::writing) {
                status = failure ? WriterStatus::failed : WriterStatus::completed;
                error = failure;
            }
        }
        // Runs on the queue with the mutex free and the final status set, so the callback can ask
        // for status and error.
        if (completion) completion();
    }
};

std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> AssetWriter::make(const std::filesystem::path& file,
                                                                                AssetFileType type)
{
    return make(file, type, std::make_shared<SerialQueue>("AssetWriter"));
}

std::expected<std::unique_ptr<AssetWriter>, MediaWriterError>
AssetWriter::make(const std::filesystem::path& file, AssetFileType type, std::shared_ptr<SerialQueue> queue)
{
    // A path that ends in a separator names a directory and has no file name, so it is refused.
    if (file.empty() || !file.has_filename()) return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(EINVAL));
    if (!queue) return mediaWriterFailure(WriterCode::cannotOpenOutput, AVERROR(EINVAL));
    return std::unique_ptr<AssetWriter>(new AssetWriter(std::make_shared<Core>(file, type), std::move(queue)));
}

AssetWriter::AssetWriter(std::shared_ptr<Core> core, std::shared_ptr<SerialQueue> queue)
    : core_(std::move(core)), queue_(std::move(queue))
{
}

AssetWriter::~AssetWriter()
{
    if (!core_) return; // a test double
    {
        std::lock_guard lock(core_->mutex);
        // Dropped unfinished: what is queued is not encoded. A finish under way completes.
        if (!core_->finishing) {
            core_->queued.clear();
            if (core_->status == WriterStatus::writing) core_->status = WriterStatus::cancelled;
        }
    }
    // After the tasks before it; at once when this runs on the writer's own thread.
    queue_->sync([core = core_] { core->encoder.reset(); });
}

// A writer takes one input, and only before writing starts. Video needs the QuickTime type; audio
// goes into either.
bool AssetWriter::canAddInput(MediaType mediaType, const std::optional<AssetWriterSettings>& settings) const
{
    std::lock_guard lock(core_->mutex);
    if (core_->status != WriterStatus::unknown || core_->inputType) return false;
    if (mediaType == MediaType::muxed) return false;
    if (mediaType == MediaType::video && core_->type != AssetFileType::quickTimeMovie) return false;
    return !settings || acceptsSettings(mediaType, *settings);
}

void AssetWriter::addInput(MediaType mediaType, std::optional<AssetWriterSettings> settings)
{
    // Called before the lock, because canAddInput takes the same mutex. A refused input is dropped
    // without an error.
    if (!canAddInput(mediaType, settings)) return;
    std::lock_guard lock(core_->mutex);
    core_->inputType = mediaType;
    core_->settings = std::move(settings);
}

void AssetWriter::setExpectsMediaDataInRealTime(bool realTime)
{
    std::lock_guard lock(core_->mutex);
    core_->realTime = realTime;
}

// Works once: success and failure both move the status on from unknown, so a second call returns
// false.
bool AssetWriter::startWriting()
{
    std::lock_guard lock(core_->mutex);
    if (core_->status != WriterStatus::unknown) return false;
    auto started = core_->inputType ? std::expected<void, MediaWriterError>{} : mediaWriterFailure(WriterCode::notStarted);
    if (started) {
        // Made on the caller's thread with the lock held. No encode task can exist yet, since
        // append demands the writing status set below.
        core_->encoder = core_->makeEncoder();
        started = core_->encoder->start();
    }
    if (!started) {
        core_->encoder.reset();
        core_->status = WriterStatus::failed;
        core_->error = started.error();
        return false;
    }
    core_->status = WriterStatus::writing;
    // Stays false when the start fails, so cancelWriting then leaves whatever is at the path
    // alone.
    core_->wroteFile = true;
    return true;
}

// The first valid start counts and later calls are ignored. Until there is one, append refuses
// samples.
void AssetWriter::startSession(RationalTime sourceTime)
{
    std::lock_guard lock(core_->mutex);
    if (core_->status != WriterStatus::writing || core_->sessionStarted || !sourceTime.isNumeric()) return;
    core_->session.start = sourceTime;
    core_->sessionStarted = true;
}

// Doesn't look at the session: before startSession this can be true while append still returns
// false.
bool AssetWriter::isReadyForMoreMediaData() const
{
    std::lock_guard lock(core_->mutex);
    return core_->status == WriterStatus::writing && !core_->finishing && !core_->isFull();
}

// On false nothing was queued. If the queue was merely full, the caller can offer the same sample
// again later.
bool AssetWriter::append(const SampleBuffer& sample)
{
    std::lock_guard lock(core_->mutex);
    if (core_->status != WriterStatus::writing || !core_->sessionStarted || core_->finishing || core_->isFull()) return false;
    // With no input this can't be reached, as startWriting would have failed.
    if (sample.mediaType != core_->inputType || !hasSamples(sample)) return false;
    core_->queued.push_back(sample);
    core_->queuedAudioSeconds += audioSeconds(sample);
    // Posted with the lock held, as the finish task is, so no encode task can land behind the
    // finish.
    queue_->async([core = core_] { core->encodeNext(); });
    return true;
}

// May be called again, and the last valid time wins. Samples encoded before the call saw the
// earlier window; the finish step reads the newest.
void AssetWriter::endSession(RationalTime sourceTime)
{
    std::lock_guard lock(core_->mutex);
    if (!core_->sessionStarted || !sourceTime.isNumeric()) return;
    core_->session.end = sourceTime;
}

void AssetWriter::finishWriting(std::function<void()> completion)
{
    {
        std::lock_guard lock(core_->mutex);
        if (core_->status == WriterStatus::writing && !core_->finishing) {
            core_->finishing = true;
            // The completion is moved only in this branch, so it is still intact for the fallback
            // below.
            queue_->async([core = core_, completion = std::move(completion)] { core->finish(completion); });
            return;
        }
    }
    // Nothing to finish (or a finish already under way): the completion still comes, after it.
    queue_->async([completion = std::move(completion)] {
        if (completion) completion();
    });
}

void AssetWriter::cancelWriting()
{
    {
        std::lock_guard lock(core_->mutex);
        // The finishing flag is not reset, so a cancel after finishWriting does nothing and the
        // file stays.
        if (core_->finishing) return;
        // A failed writer keeps its status and error; its partial file goes all the same.
        const bool hasFile = core_->wroteFile && (core_->status == WriterStatus::writing || core_->status == WriterStatus::failed);
        // The new status makes waiting encode tasks return at once and append refuse further
        // samples.
        if (core_->status == WriterStatus::unknown || core_->status == WriterStatus::writing) core_->status = WriterStatus::cancelled;
        core_->queued.clear();
        core_->queuedAudioSeconds = 0;
        // The lock must be released before waiting on the queue: the task running there may need
        // it, and the two would wait for each other.
        if (!hasFile) return;
    }
    // The encoder closes the file before it goes.
    queue_->sync([core = core_] {
        // Runs behind the sample being encoded, so nothing writes to the file once it is removed.
        core->encoder.reset();
        // Only a file: the path may name a device (tests write to one that is always full).
        std::error_code ignored;
        if (std::filesystem::is_regular_file(core->file, ignored)) std::filesystem::remove(core->file, ignored);
    });
}

AssetWriter::Status AssetWriter::status() const
{
    std::lock_guard lock(core_->mutex);
    return core_->status;
}

// Set only together with the failed status, and kept through a later cancel.
std::optional<MediaWriterError> AssetWriter::error() const
{
    std::lock_guard lock(core_->mutex);
    return core_->error;
}

} // namespace corvane
