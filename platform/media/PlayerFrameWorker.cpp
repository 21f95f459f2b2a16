#include "platform/media/PlayerFrameWorker.h"

#include "platform/media/FrameImage.h"
#include "platform/system/SerialQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvane {
namespace {

// Frames in flight to the compositor at once during playback: enough to keep a compositor that
// draws side by side busy at 60 frames a second.
std::size_t playbackDepth() { return std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u); }
// How far ahead of the playhead frames are rendered: a few frames' worth of slack for a slow
// frame, without holding many full-size pictures.
constexpr std::int64_t framesAhead = 6;
// How long the worker waits on the oldest frame in flight before it looks for a new job.
constexpr auto pollInterval = std::chrono::milliseconds(2);
// While seeks come faster than frames are drawn (a pointer scrubbing over the timeline), the frame
// in hand is given up for the newest only while the picture is fresh. Once none has come for this
// long, the frame in hand is finished, so that the picture keeps following the pointer.
constexpr auto scrubFrameInterval = std::chrono::milliseconds(100);

std::optional<QSize> drawnSize(const std::optional<VideoComposition>& videoComposition)
{
    if (!videoComposition) return std::nullopt;
    const MediaSize size = CompositionFrameRenderer::renderSize(*videoComposition);
    return QSize(int(size.width), int(size.height));
}

// The retired workers that have not ended yet.
struct RetiredWorkers {
    std::mutex mutex;
    std::condition_variable ended;
    int pending = 0;
};
RetiredWorkers& retiredWorkers()
{
    static RetiredWorkers shared;
    return shared;
}

} // namespace

PlayerFrameWorker::PlayerFrameWorker(std::shared_ptr<const MediaComposition> composition,
                                     std::optional<VideoComposition> videoComposition, std::function<void()> wake)
    : renderer_(std::move(composition), std::move(videoComposition)), wake_(std::move(wake))
{
    renderSize_ = drawnSize(renderer_.videoComposition());
    thread_ = std::thread([this] { run(); });
}

PlayerFrameWorker::~PlayerFrameWorker()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        singleStop_.request_stop();
    }
    changed_.notify_all();
    thread_.join();
}

void PlayerFrameWorker::retire(std::unique_ptr<PlayerFrameWorker> worker)
{
    if (!worker) return;
    {
        const std::lock_guard lock(worker->mutex_);
        worker->quit_ = true;
        worker->wake_ = nullptr;
        worker->singleStop_.request_stop();
    }
    worker->changed_.notify_all();
    RetiredWorkers& workers = retiredWorkers();
    {
        const std::lock_guard lock(workers.mutex);
        ++workers.pending;
    }
    // One queue for the whole process: the workers end one after another, off the GUI thread.
    static SerialQueue retired("com.wrenfold.Corvane.playerWorkers");
    retired.async([ending = std::shared_ptr<PlayerFrameWorker>(std::move(worker)), &workers]() mutable {
        ending.reset();
        const std::lock_guard lock(workers.mutex);
        --workers.pending;
        workers.ended.notify_all();
    });
}

bool PlayerFrameWorker::waitForRetiredWorkers(std::chrono::milliseconds limit)
{
    RetiredWorkers& workers = retiredWorkers();
    std::unique_lock lock(workers.mutex);
    return workers.ended.wait_for(lock, limit, [&workers] { return workers.pending == 0; });
}

std::optional<QSize> PlayerFrameWorker::renderSize() const
{
    const std::lock_guard lock(mutex_);
    return renderSize_;
}

void PlayerFrameWorker::setVideoComposition(std::optional<VideoComposition> videoComposition)
{
    {
        const std::lock_guard lock(mutex_);
        renderSize_ = drawnSize(videoComposition);
        nextVideoComposition_ = std::move(videoComposition);
        finished_.clear();
        singleStop_.request_stop();
    }
    changed_.notify_all();
}

void PlayerFrameWorker::takeVideoComposition(std::unique_lock<std::mutex>& lock)
{
    abandonInFlight(lock);
    std::optional<VideoComposition> next = std::move(*nextVideoComposition_);
    nextVideoComposition_.reset();
    lock.unlock();
    renderer_.setVideoComposition(std::move(next));
    lock.lock();
}

void PlayerFrameWorker::renderFrame(std::uint64_t generation, RationalTime time)
{
    Job job;
    job.kind = Kind::single;
    job.generation = generation;
    job.time = time;
    post(job);
}

void PlayerFrameWorker::play(std::uint64_t generation, RationalTime frameDuration, std::int64_t firstIndex,
                             std::int64_t endIndex)
{
    Job job;
    job.kind = Kind::playback;
    job.generation = generation;
    job.frameDuration = frameDuration;
    job.firstIndex = firstIndex;
    job.endIndex = endIndex;
    post(job);
}

void PlayerFrameWorker::stop(std::uint64_t generation)
{
    Job job;
    job.generation = generation;
    post(job);
}

void PlayerFrameWorker::post(Job job)
{
    {
        const std::lock_guard lock(mutex_);
        const bool pictureIsFresh = std::chrono::steady_clock::now() - lastSingleHandedOut_ < scrubFrameInterval;
        if (job.kind != Kind::single || pictureIsFresh) singleStop_.request_stop();
        job_ = job;
        ++jobSerial_;
        playhead_ = job.firstIndex;
    }
    changed_.notify_all();
}

void PlayerFrameWorker::setPlayhead(std::int64_t index)
{
    {
        const std::lock_guard lock(mutex_);
        if (index <= playhead_) return;
        playhead_ = index;
    }
    changed_.notify_all();
}

std::vector<PlayerFrameWorker::Frame> PlayerFrameWorker::takeFrames()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

void PlayerFrameWorker::run()
{
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // The player posts the frame to draw with the new look right after it.
        if (nextVideoComposition_) {
            takeVideoComposition(lock);
            continue;
        }
        if (runningSerial_ != jobSerial_) {
            abandonInFlight(lock);
            running_ = job_;
            runningSerial_ = jobSerial_;
            singleDone_ = false;
            singleStop_ = std::stop_source();
            nextIndex_ = running_.firstIndex;
            // A single frame has the processors to itself; playback shares them among its frames.
            if (const auto& compositor = renderer_.compositor())
                compositor->setRequestsInFlight(running_.kind == Kind::playback ? int(playbackDepth()) : 1);
            continue;
        }
        if (running_.kind == Kind::single && !singleDone_) {
            renderSingle(lock);
            continue;
        }
        if (running_.kind == Kind::playback && (canStart() || !inFlight_.empty())) {
            renderPlayback(lock);
            continue;
        }
        changed_.wait(lock);
    }
    abandonInFlight(lock);
}

bool PlayerFrameWorker::canStart() const
{
    const std::int64_t next = std::max(nextIndex_, playhead_);
    return next < running_.endIndex && inFlight_.size() < playbackDepth() && next <= playhead_ + framesAhead;
}

void PlayerFrameWorker::renderSingle(std::unique_lock<std::mutex>& lock)
{
    const RationalTime time = running_.time;
    const std::stop_token stop = singleStop_.get_token();
    lock.unlock();
    auto result = renderer_.start(time, stop).get();
    // A frame given up half-way is nobody's: its seek was superseded and reports so itself.
    const bool abandoned = !result && stop.stop_requested();
    std::optional<std::expected<QImage, CompositionImageError>> image;
    if (!abandoned) image = imageOf(std::move(result));
    lock.lock();
    singleDone_ = true;
    if (!image) return;
    // Handed out even when a newer job came meanwhile: a player that is scrubbing shows it.
    hand({running_.generation, -1, time, std::move(*image)});
    lastSingleHandedOut_ = std::chrono::steady_clock::now();
}

void PlayerFrameWorker::renderPlayback(std::unique_lock<std::mutex>& lock)
{
    const std::uint64_t serial = runningSerial_;
    // Frames the playhead has passed are not started: the player has dropped them already.
    nextIndex_ = std::max(nextIndex_, playhead_);
    while (canStart()) {
        const std::int64_t index = nextIndex_++;
        const RationalTime time(index * running_.frameDuration.value, running_.frameDuration.timeScale);
        lock.unlock();
        auto result = renderer_.start(time); // decodes the source frames here
        lock.lock();
        inFlight_.push_back({index, time, std::move(result)});
        if (serial != jobSerial_ || quit_) return;
    }
    if (inFlight_.empty()) return;
    lock.unlock();
    const bool ready = inFlight_.front().result.wait_for(pollInterval) == std::future_status::ready;
    std::optional<Frame> frame;
    if (ready) {
        InFlight done = std::move(inFlight_.front());
        inFlight_.pop_front();
        frame = Frame{running_.generation, done.index, done.time, imageOf(done.result.get())};
    }
    lock.lock();
    if (frame && serial == jobSerial_) hand(std::move(*frame));
}

void PlayerFrameWorker::abandonInFlight(std::unique_lock<std::mutex>& lock)
{
    if (inFlight_.empty()) return;
    lock.unlock();
    if (const auto& compositor = renderer_.compositor()) compositor->cancelAllPendingRequests();
    for (auto& frame : inFlight_) frame.result.wait();
    inFlight_.clear();
    lock.lock();
}

std::expected<QImage, CompositionImageError> PlayerFrameWorker::imageOf(CompositionFrameRenderer::FrameResult result)
{
    if (!result) {
        // The tracks as they are: a stretch without video shows black, as the export writes it.
        if (!renderer_.compositor() && result.error().code == CompositionImageError::Code::noSourceFrame &&
            !lastSize_.isEmpty()) {
            QImage black(lastSize_, QImage::Format_RGBA8888_Premultiplied);
            black.fill(Qt::black);
            return black;
        }
        return std::unexpected(result.error());
    }
    // Frames are premultiplied by convention: the converter copies the components as they are.
    QImage image = imageFromFrame(**result);
    if (image.isNull() || !image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied))
        return std::unexpected(CompositionImageError{CompositionImageError::Code::cannotConvert});
    lastSize_ = image.size();
    return image;
}

void PlayerFrameWorker::hand(Frame frame)
{
    finished_.push_back(std::move(frame));
    if (wake_) wake_();
}

} // namespace corvane
