#include "platform/media/PlayerEngine.h"

#include "platform/media/PlayerAudioOutput.h"

#include <QObject>
#include <QTimer>

#include <cmath>

namespace corvane {
namespace {

constexpr int ticksPerSecond = 60;
// Playback times are kept on the movie time scale.
constexpr std::int32_t playbackTimeScale = 600;
// The grid of a composition drawn without a video composition, as the export writes it.
constexpr RationalTime defaultFrameDuration{1, 30};
// Sound that has not moved for this long while it should play is taken for a dead device.
constexpr double soundStallSeconds = 1.5;
// Until this much has been played the device may still be starting: a new stream waits for its
// sink's next period, or a sink wakes from suspend, which takes a second or two (more on a loaded
// machine) after the first buffer was handed over. It is more than any output hands over at once.
constexpr double soundStartedSeconds = 0.5;
constexpr double soundStartSeconds = 5.0;
// Below a frame or a tick, a hair of floating-point error must not round a boundary down.
constexpr double boundarySlack = 1e-9;

} // namespace

PlayerEngine::PlayerEngine(std::shared_ptr<PlayerClock> clock, Log log, PlayerSoundOutputMaker makeSound)
    : injectedClock_(std::move(clock)), log_(std::move(log)), makeSound_(std::move(makeSound)),
      context_(std::make_unique<QObject>()), timer_(std::make_unique<QTimer>())
{
    if (!makeSound_) makeSound_ = [](std::shared_ptr<const MediaComposition> composition, std::optional<AudioMix> mix) {
        return std::unique_ptr<PlayerSoundOutput>(PlayerAudioOutput::make(std::move(composition), std::move(mix)));
    };
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(1000 / ticksPerSecond);
    QObject::connect(timer_.get(), &QTimer::timeout, context_.get(), [this] { onTimer(); });
}

PlayerEngine::~PlayerEngine()
{
    // The worker first: it may be about to post to the context.
    PlayerFrameWorker::retire(std::move(worker_));
    audio_.reset();
}

// --- Item

void PlayerEngine::replaceItem(std::optional<PlayerItem> item)
{
    haltPlayback();
    PlayerFrameWorker::retire(std::move(worker_));
    audio_.reset();
    itemSilent_ = false;
    setSoundProblem({});
    ready_.clear();
    auto seek = std::exchange(seek_, std::nullopt);
    ++generation_;

    item_ = std::move(item);
    if (item_ && !item_->composition) item_->composition = std::make_shared<const MediaComposition>();
    currentTime_ = RationalTime::zero();
    currentFrame_.reset();
    statistics_ = {};
    shownIndex_ = -1;
    error_.clear();
    wasReady_ = false;
    frameFailed_ = false;
    const bool statusWasKnown = status_ != Status::unknown;
    status_ = Status::unknown;
    if (item_) makeWorker();

    if (seek && seek->completion) seek->completion(false);
    if (rate_ != 0) setRate(0);
    if (statusWasKnown && callbacks_.statusChanged) callbacks_.statusChanged(status_, error_);
}

void PlayerEngine::setVideoComposition(std::optional<VideoComposition> videoComposition)
{
    if (!item_) return;
    item_->videoComposition = std::move(videoComposition);
    const RationalTime time = playing_ ? playbackTime() : currentTime_;
    haltPlayback();
    ready_.clear();
    currentTime_ = std::min(time, duration());
    // The worker keeps what it decoded: the frame on screen is drawn again with the new look
    // without seeking.
    if (!worker_) return makeWorker();
    worker_->setVideoComposition(item_->videoComposition);
    drawWithVideoComposition();
}

void PlayerEngine::setAudioMix(std::optional<AudioMix> audioMix)
{
    if (!item_) return;
    item_->audioMix = std::move(audioMix);
    const bool wasPlaying = playing_;
    if (wasPlaying) {
        currentTime_ = std::min(playbackTime(), duration());
        haltPlayback();
    }
    audio_.reset();
    itemSilent_ = false;
    if (wasPlaying) startPlayback();
}

void PlayerEngine::makeWorker()
{
    worker_ = std::make_unique<PlayerFrameWorker>(item_->composition, item_->videoComposition, [this] { wake(); });
    drawWithVideoComposition();
}

void PlayerEngine::drawWithVideoComposition()
{
    drawing_.reset();
    if (item_->videoComposition) {
        if (auto valid = item_->videoComposition->validate(*item_->composition); !valid) {
            // Told from the event loop, as every other change of status.
            QMetaObject::invokeMethod(
                context_.get(),
                [this, generation = ++generation_, text = errorDescription(valid.error())] {
                    if (generation == generation_) fail(text);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    redraw(seek_ ? seek_->time : currentTime_);
}

// Renders the frame at the time (the one a pending seek waits for, or the one on screen).
void PlayerEngine::redraw(RationalTime time)
{
    drawSingle(renderTime(time, true));
    if (seek_) seek_->generation = generation_;
}

// A frame asked for again while it is being drawn is not drawn twice (a new item is drawn at zero,
// and whoever installs it seeks there at once).
void PlayerEngine::drawSingle(RationalTime time)
{
    if (drawing_ && drawing_->generation == generation_ && drawing_->time == time) return;
    ++generation_;
    drawing_ = SingleFrame{generation_, time};
    worker_->renderFrame(generation_, time);
}

RationalTime PlayerEngine::duration() const
{
    return item_ ? item_->composition->duration() : RationalTime::indefinite();
}

std::optional<QSize> PlayerEngine::renderSize() const
{
    if (!item_) return std::nullopt;
    if (worker_) {
        if (auto size = worker_->renderSize()) return size;
    }
    const auto tracks = item_->composition->tracks(MediaType::video);
    if (tracks.empty()) return QSize();
    const MediaSize size = tracks.front()->naturalSize();
    return QSize(int(size.width), int(size.height));
}

std::optional<RationalTime> PlayerEngine::frameDuration() const
{
    if (!item_) return std::nullopt;
    return gridFrameDuration();
}

RationalTime PlayerEngine::gridFrameDuration() const
{
    if (item_ && item_->videoComposition && item_->videoComposition->frameDuration.isNumeric() &&
        item_->videoComposition->frameDuration > RationalTime::zero())
        return item_->videoComposition->frameDuration;
    return defaultFrameDuration;
}

std::int64_t PlayerEngine::frameIndex(RationalTime time) const
{
    return std::int64_t(std::floor(time.seconds() / gridFrameDuration().seconds() + boundarySlack));
}

// The frames whose time is before the duration; one at least.
std::int64_t PlayerEngine::frameCount() const
{
    const double frames = duration().seconds() / gridFrameDuration().seconds();
    return std::max<std::int64_t>(1, std::int64_t(std::ceil(frames - boundarySlack)));
}

// What to render for a time: the time itself (exact) or its grid frame's, never past the last
// frame, which is shown at the end too.
RationalTime PlayerEngine::renderTime(RationalTime time, bool exact) const
{
    const RationalTime frame = gridFrameDuration();
    const std::int64_t last = frameCount() - 1;
    if (time >= duration() || frameIndex(time) > last) return RationalTime(last * frame.value, frame.timeScale);
    if (time < RationalTime::zero()) return RationalTime::zero();
    if (exact) return time;
    return RationalTime(frameIndex(time) * frame.value, frame.timeScale);
}

// --- Frames from the worker

void PlayerEngine::wake()
{
    // Called on the worker's thread; one wake-up at a time is enough.
    if (wakePosted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            wakePosted_ = false;
            takeFrames();
        },
        Qt::QueuedConnection);
}

void PlayerEngine::takeFrames()
{
    if (!worker_) return;
    for (auto& frame : worker_->takeFrames()) {
        if (frame.generation != generation_) {
            showSupersededSeekFrame(frame);
            continue;
        }
        if (frame.index < 0) singleFrameDone(std::move(frame));
        else ready_.push_back(std::move(frame));
    }
}

// While seeks follow each other faster than frames are drawn (a pointer scrubbing the
// timeline), each is superseded before its frame is ready: the frames that do get drawn are shown
// on the way, newest last, so that the picture follows the pointer. Their seeks stay unfinished.
void PlayerEngine::showSupersededSeekFrame(const PlayerFrameWorker::Frame& frame)
{
    if (frame.index >= 0 || !seek_ || playing_ || !frame.image || frame.generation <= supersededShown_) return;
    supersededShown_ = frame.generation;
    show(*frame.image, frame.time);
}

void PlayerEngine::singleFrameDone(PlayerFrameWorker::Frame frame)
{
    drawing_.reset();
    if (!frame.image) {
        failFrame(errorDescription(frame.image.error()));
        return;
    }
    auto seek = std::exchange(seek_, std::nullopt);
    const RationalTime time = seek ? std::clamp(seek->time, RationalTime::zero(), duration()) : currentTime_;
    shownIndex_ = std::min(frameIndex(frame.time), frameCount() - 1);
    currentTime_ = time;
    show(*frame.image, time);
    wasReady_ = true;
    if (status_ != Status::readyToPlay) {
        status_ = Status::readyToPlay;
        error_.clear();
        frameFailed_ = false;
        if (callbacks_.statusChanged) callbacks_.statusChanged(status_, error_);
    }
    if (seek) tick();
    if (seek && seek->completion) seek->completion(true);
    if (rate_ != 0 && !seek_ && !playing_ && status_ == Status::readyToPlay) startPlayback();
}

// --- Seeking and playing

void PlayerEngine::seek(RationalTime time, bool exact, std::function<void(bool finished)> completion)
{
    if (!item_ || !worker_ || (status_ == Status::failed && !frameFailed_) || !time.isNumeric()) {
        if (completion) completion(false);
        return;
    }
    haltPlayback();
    ready_.clear();
    time = std::clamp(time, RationalTime::zero(), duration());
    auto older = std::exchange(seek_, PendingSeek{0, time, std::move(completion)});
    drawSingle(renderTime(time, exact));
    seek_->generation = generation_;
    if (older && older->completion) older->completion(false);
}

void PlayerEngine::play()
{
    if (status_ != Status::readyToPlay || rate_ != 0) return;
    setRate(1);
    if (!seek_) startPlayback();
}

void PlayerEngine::pause()
{
    if (rate_ == 0) return;
    if (playing_) currentTime_ = std::min(playbackTime(), duration());
    haltPlayback();
    setRate(0);
    tick();
}

void PlayerEngine::setVolume(float volume)
{
    volume_ = volume;
    if (audio_) audio_->setVolume(volume);
}

void PlayerEngine::startPlayback()
{
    if (currentTime_ >= duration()) {
        reachEnd();
        return;
    }
    ++generation_;
    ready_.clear();
    if (shownIndex_ < 0) shownIndex_ = frameIndex(currentTime_);
    worker_->play(generation_, gridFrameDuration(), shownIndex_ + 1, frameCount());

    // A device dropped before (gone, stalled, or not there yet) is opened again: a sound server
    // restarted meanwhile is heard from this play on.
    if (!audio_ && !itemSilent_) {
        audio_ = makeSound_(item_->composition, item_->audioMix);
        itemSilent_ = !audio_;
    }
    if (audio_) audio_->start(currentTime_.seconds(), volume_);
    soundClock_ = audio_ && !injectedClock_;
    soundSeconds_ = 0;
    soundProgressSteady_ = steadyClock_.seconds();
    anchorTime_ = currentTime_;
    anchorClock_ = clockSeconds();
    tickSlot_ = std::int64_t(std::floor(currentTime_.seconds() * ticksPerSecond + boundarySlack));
    playing_ = true;
    timer_->start();
    tick();
}

void PlayerEngine::haltPlayback()
{
    if (!playing_) return;
    playing_ = false;
    timer_->stop();
    if (audio_) audio_->stop();
    ready_.clear();
    if (worker_) worker_->stop(++generation_);
}

double PlayerEngine::clockSeconds() const
{
    if (injectedClock_) return injectedClock_->seconds();
    if (soundClock_) return audio_->playedSeconds();
    return steadyClock_.seconds();
}

RationalTime PlayerEngine::playbackTime() const
{
    const double elapsed = std::max(0.0, clockSeconds() - anchorClock_);
    return anchorTime_ + RationalTime::fromSeconds(elapsed, playbackTimeScale);
}

void PlayerEngine::onTimer()
{
    if (!playing_) return;
    watchSound();
    takeFrames();
    if (!playing_) return; // a frame failed
    RationalTime time = playbackTime();
    const bool atEnd = time >= duration();
    if (atEnd) time = duration();
    currentTime_ = time;
    const std::int64_t due = atEnd ? frameCount() - 1 : std::min(frameIndex(time), frameCount() - 1);
    worker_->setPlayhead(due);
    showDueFrame(due);
    if (!playing_) return;
    const auto slot = std::int64_t(std::floor(time.seconds() * ticksPerSecond + boundarySlack));
    if (slot > tickSlot_) {
        tickSlot_ = slot;
        tick();
    }
    if (atEnd) reachEnd();
}

// Shows the newest ready frame that is due; the frames it passes over are dropped.
void PlayerEngine::showDueFrame(std::int64_t dueIndex)
{
    std::optional<PlayerFrameWorker::Frame> due;
    while (!ready_.empty() && ready_.front().index <= dueIndex) {
        due = std::move(ready_.front());
        ready_.pop_front();
    }
    if (!due || due->index <= shownIndex_) return;
    if (!due->image) {
        failFrame(errorDescription(due->image.error()));
        return;
    }
    statistics_.framesDropped += due->index - shownIndex_ - 1;
    shownIndex_ = due->index;
    show(*due->image, due->time);
}

// The sound's position is the clock only while it moves: a sink that failed or stalled leaves the
// picture on the steady clock from where it is.
void PlayerEngine::watchSound()
{
    if (!soundClock_) return;
    const double now = steadyClock_.seconds();
    const double played = audio_->playedSeconds();
    if (played > soundSeconds_) {
        soundSeconds_ = played;
        soundProgressSteady_ = now;
        setSoundProblem({});
    }
    const double allowed = soundSeconds_ < soundStartedSeconds ? soundStartSeconds : soundStallSeconds;
    if (!audio_->failed() && now - soundProgressSteady_ < allowed) return;
    const RationalTime time = playbackTime();
    audio_->stop();
    audio_.reset();
    soundClock_ = false;
    anchorTime_ = time;
    anchorClock_ = steadyClock_.seconds();
    if (!soundFailureLogged_ && log_) log_("the sound device stopped playing; the movie goes on without sound");
    soundFailureLogged_ = true;
    setSoundProblem("No sound output is available: the movie plays without sound.");
}

void PlayerEngine::setSoundProblem(std::string problem)
{
    if (problem == soundProblem_) return;
    soundProblem_ = std::move(problem);
    if (callbacks_.soundChanged) callbacks_.soundChanged(soundProblem_);
}

void PlayerEngine::reachEnd()
{
    const std::int64_t last = frameCount() - 1;
    if (playing_ && shownIndex_ < last) statistics_.framesDropped += last - shownIndex_;
    haltPlayback();
    currentTime_ = duration();
    setRate(0);
    tick();
    if (callbacks_.playedToEnd) callbacks_.playedToEnd();
}

void PlayerEngine::fail(const std::string& error)
{
    haltPlayback();
    ++generation_;
    const bool failedBefore = status_ == Status::failed;
    status_ = Status::failed;
    if (!failedBefore) error_ = error; // the first failure is the cause
    auto seek = std::exchange(seek_, std::nullopt);
    if (seek && seek->completion) seek->completion(false);
    if (rate_ != 0) setRate(0);
    if (!failedBefore && callbacks_.statusChanged) callbacks_.statusChanged(status_, error_);
}

void PlayerEngine::failFrame(const std::string& error)
{
    if (wasReady_ && status_ != Status::failed) frameFailed_ = true;
    fail(error);
}

// --- What the callers see

void PlayerEngine::show(const QImage& image, RationalTime time)
{
    currentFrame_ = image;
    ++statistics_.framesShown;
    if (callbacks_.frameShown) callbacks_.frameShown(image, time);
}

void PlayerEngine::setRate(float rate)
{
    rate_ = rate;
    if (callbacks_.rateChanged) callbacks_.rateChanged(rate);
}

void PlayerEngine::tick()
{
    if (callbacks_.tick) callbacks_.tick(currentTime_);
}

} // namespace corvane
