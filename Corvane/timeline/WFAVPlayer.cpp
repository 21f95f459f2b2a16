/*
 * Plays one item at a time through an engine made on demand, and publishes changes as signals and
 * bound values. setUpPlayerItem stores the parts, obtains the engine and hands it the item; the
 * engine's callbacks then bring back frames, ticks, rate and status. startPlay seeks and plays at
 * once when the item is ready, or leaves its handler in waitingStart_ for the status callback to
 * pick up. Item and engine can each exist without the other, so methods that need both test both.
 */
#include "Corvane/timeline/WFAVPlayer.h"

#include "Corvane/controls/ValueBinding.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "CorvaneCore/movies/MoviePlayerEngine.h"
#include "commons/logging/AppLogger.h"

#include <QPointer>
#include <QUuid>
#include <QVariant>

namespace corvane {

// The item the editor made: it hands a new look or sound on to the engine that plays it.
class WFAVPlayer::Item final : public WFAVPlayerItem {
public:
    // The player owns its item, so the reference back to it holds for the item's life.
    Item(WFAVPlayer& player, WFAVPlayerItemParts given) : parts(std::move(given)), player_(player) {}

    // The context describes the item's look: a new one is published with it. The look the item
    // has already is not drawn again.
    void setVideoComposition(std::shared_ptr<MovieVideoComposition> videoComposition) override
    {
        // Compares pointers, not contents: a composition changed in place and given again is
        // ignored.
        if (videoComposition == parts.videoComposition) return;
        // Stored before the context is rebuilt, since renderSize() reads it from the parts;
        // without an engine it is still kept.
        parts.videoComposition = std::move(videoComposition);
        if (player_.engine_) player_.engine_->setVideoComposition(parts.videoComposition);
        player_.updatePlayerItemContext();
    }

    void setAudioMix(std::shared_ptr<MovieAudioMix> audioMix) override
    {
        // No context follows, as that holds just the duration and the render size.
        parts.audioMix = std::move(audioMix);
        if (player_.engine_) player_.engine_->setAudioMix(parts.audioMix);
    }

    MoviePlayerItem engineItem() const { return {parts.composition, parts.videoComposition, parts.audioMix}; }

    WFAVPlayerItemParts parts;

private:
    WFAVPlayer& player_;
};

const QString WFAVPlayer::playerRateBinding = QStringLiteral("playerRate");
const QString WFAVPlayer::playerItemContextBinding = QStringLiteral("playerItemContext");

WFAVPlayer::EngineMaker WFAVPlayer::moduleEngineMaker(ModuleOpener open)
{
    // The module is opened when the maker runs, not when it is built. A null result becomes
    // engineUnavailable in engineForItem().
    return [open = std::move(open)]() -> std::unique_ptr<MoviePlayerEngine> {
        const auto module = open();
        if (!module) return nullptr; // logged by the loader
        return (*module)->makeMoviePlayerEngine();
    };
}

WFAVPlayer::EngineMaker WFAVPlayer::moduleEngineMaker() { return moduleEngineMaker(movieModule); }

WFAVPlayer::WFAVPlayer(EngineMaker engineMaker, QObject* parent) : QObject(parent), engineMaker_(std::move(engineMaker))
{
}

WFAVPlayer::~WFAVPlayer()
{
    // The engine goes first: nothing it still calls back may reach a player half destroyed.
    engine_.reset();
}

// ---------------------------------------------------------------- the engine

MoviePlayerEngine* WFAVPlayer::engineForItem()
{
    // One engine serves successive items until reset(). A failed attempt leaves engine_ null, so
    // the next item tries the maker again.
    if (engine_) return engine_.get();
    engine_ = engineMaker_ ? engineMaker_() : nullptr;
    if (!engine_) {
        engineFailure_ = WFAVPlayerError{WFAVPlayerError::Code::engineUnavailable,
                                         "the movie module of Corvane gives no movie player"};
        return nullptr;
    }
    engineFailure_.reset();
    // The engine belongs to the player and goes before it: its callbacks may hold the player.
    engine_->setCallbacks(MoviePlayerEngine::Callbacks{
        .frameShown = [this](const QImage& frame, RationalTime) { setShownFrame(frame); },
        .tick = [this](RationalTime time) { engineTicked(time); },
        .rateChanged = [this](float rate) { engineRateChanged(rate); },
        .statusChanged = [this](MoviePlayerEngine::Status, const std::string&) { engineStatusChanged(); },
        .playedToEnd = [this] { setStartPlayTime(RationalTime::zero()); },
        .soundChanged = [this](const std::string&) { emit soundChanged(); },
    });
    return engine_.get();
}

void WFAVPlayer::engineRateChanged(float rate)
{
    // Repeats stop here, which also lets reset() pass 0 without checking whether anything was
    // playing.
    if (rate == rate_) return;
    rate_ = rate;
    emit rateChanged(rate_);
    propagateValue(*this, QVariant(rate_), playerRateBinding);
}

void WFAVPlayer::engineStatusChanged()
{
    // Comes first so that a duration now known is published before a waiting start runs and before
    // statusChanged.
    observeDuration();
    // A Play pressed while the item loaded is the user's: it starts now, or goes with a failure.
    if (waitingStart_ && (isReadyToPlay() || failure())) {
        // Emptied before startPlay() is called, as that may store a new waiting start. After a
        // failure the handler is dropped without being called.
        CompletionHandler handler = std::move(*std::exchange(waitingStart_, std::nullopt));
        if (isReadyToPlay()) startPlay(std::move(handler));
    }
    emit statusChanged();
}

void WFAVPlayer::engineTicked(RationalTime time)
{
    // A copy: an observer may add or remove observers, itself included.
    const std::map<QString, TimeObserver> observers = timeObservers_;
    // An observer removed during this loop still gets the current tick; one added waits for the
    // next.
    for (const auto& [key, observer] : observers)
        if (observer) observer(*this, time);
}

void WFAVPlayer::setShownFrame(QImage frame)
{
    shownFrame_ = std::move(frame);
    emit shownFrameChanged();
}

bool WFAVPlayer::isReadyToPlay() const
{
    return item_ && engine_ && engine_->status() == MoviePlayerEngine::Status::readyToPlay;
}

std::optional<WFAVPlayerError> WFAVPlayer::failure() const
{
    if (!item_) return std::nullopt;
    // The item stays installed without an engine, so the failure recorded while making one answers
    // for it.
    if (!engine_) return engineFailure_;
    if (engine_->status() != MoviePlayerEngine::Status::failed) return std::nullopt;
    return WFAVPlayerError{WFAVPlayerError::Code::itemFailed, engine_->error()};
}

QString WFAVPlayer::soundProblem() const
{
    return item_ && engine_ ? QString::fromStdString(engine_->soundProblem()) : QString();
}

// ---------------------------------------------------------------- playing

float WFAVPlayer::rate() const { return rate_; }

RationalTime WFAVPlayer::currentTime() const
{
    return engine_ && item_ ? engine_->currentTime() : RationalTime::zero();
}

void WFAVPlayer::seek(RationalTime time, std::function<void(bool finished)> completion)
{
    // An empty function would throw when called, so a do-nothing one takes its place.
    if (!completion) completion = [](bool) {};
    if (!engine_ || !item_) return completion(false);
    engine_->seek(time, true, std::move(completion));
}

std::optional<RationalTime> WFAVPlayer::frameDuration() const
{
    return engine_ && item_ ? engine_->frameDuration() : std::nullopt;
}

void WFAVPlayer::pause()
{
    // While the item loads there is nothing playing to pause, but a kept start would still begin
    // later.
    waitingStart_.reset();
    if (engine_) engine_->pause();
}

void WFAVPlayer::startPlay() { startPlay(nullptr); }

void WFAVPlayer::startPlay(CompletionHandler completionHandler)
{
    const std::optional<WFAVPlayerError> failed = failure();
    if (failed && !failed->reason.empty()) wren::AppLogger::error(*failed, "startPlay(completionHandler:)", 121);
    // The handler is dropped uncalled here: it runs only after playback was started.
    if (failed || !item_) return;
    if (!isReadyToPlay()) {
        // Replaces a start already waiting; engineStatusChanged() takes it up.
        waitingStart_ = std::move(completionHandler);
        return;
    }
    // Captured to recognise a replaced engine when the seek ends; the callback compares it before
    // using it.
    MoviePlayerEngine* engine = engine_.get();
    // The default tolerances: the nearest frame ready will do to start from.
    engine->seek(startPlayTime_, false,
                 [self = QPointer(this), engine, handler = std::move(completionHandler)](bool finished) {
                     // An interrupted seek, or one of an engine since replaced, starts nothing.
                     if (!finished || !self || self->engine_.get() != engine) return;
                     engine->setVolume(1.0F);
                     engine->play();
                     if (handler) handler(*self);
                 });
}

// ---------------------------------------------------------------- the item

void WFAVPlayer::replaceCurrentItem()
{
    waitingStart_.reset();
    // The item goes before the engine is told, so a callback arriving meanwhile finds no item.
    item_.reset();
    if (engine_) engine_->replaceItem(std::nullopt);
    observedDuration_ = RationalTime::indefinite();
    if (!shownFrame_.isNull()) setShownFrame(QImage());
    setStartPlayTime(RationalTime::zero());
    updatePlayerItemContext();
}

void WFAVPlayer::setUpPlayerItem(const WFAVPlayerItemParts& parts)
{
    waitingStart_.reset();
    // Destroys the previous item, so a pointer got earlier from currentItem() is no longer valid.
    item_ = std::make_unique<Item>(*this, parts);
    if (MoviePlayerEngine* engine = engineForItem()) engine->replaceItem(item_->engineItem());
    // The previous item's picture must not stand for this one.
    if (!shownFrame_.isNull()) setShownFrame(QImage());
    setStartPlayTime(RationalTime::zero());
    // Noted before publishing, so observeDuration() does not publish the same length again. If
    // still indefinite, the later known one is published.
    observedDuration_ = itemDuration();
    updatePlayerItemContext();
    // Emitted here too, because without an engine no callback would announce the failure.
    emit statusChanged();
}

void WFAVPlayer::reset()
{
    replaceCurrentItem();
    engine_.reset();
    engineFailure_.reset();
    // With the engine gone no callback can bring the rate back to 0, so it is done here.
    engineRateChanged(0);
}

WFAVPlayerItem* WFAVPlayer::currentItem() { return item_.get(); }

RationalTime WFAVPlayer::startPlayTime() const { return startPlayTime_; }

void WFAVPlayer::setStartPlayTime(RationalTime time)
{
    startPlayTime_ = time;
    emit startPlayTimeChanged();
}

RationalTime WFAVPlayer::itemDuration() const
{
    if (!item_) return RationalTime::indefinite();
    if (engine_) return engine_->duration();
    // Without an engine the item never plays, but its length is still told.
    return item_->parts.composition ? item_->parts.composition->duration() : RationalTime::indefinite();
}

void WFAVPlayer::observeDuration()
{
    const RationalTime duration = itemDuration();
    // If the length was indefinite at set-up and then becomes 12 s, one new context goes out;
    // later status changes still at 12 s add none.
    if (!item_ || duration.isIndefinite() || duration == observedDuration_) return;
    observedDuration_ = duration;
    updatePlayerItemContext();
}

QSizeF WFAVPlayer::renderSize() const
{
    if (!item_ || !item_->parts.videoComposition) return {0, 0};
    const MovieVideoComposition& videoComposition = *item_->parts.videoComposition;
    const wren::Size size = videoComposition.internalRenderSize().value_or(videoComposition.renderSize());
    return {size.width, size.height};
}

WFAVPlayerItemContext WFAVPlayer::playerItemContext() const { return playerItemContext_; }

void WFAVPlayer::updatePlayerItemContext()
{
    // Stored before the signal, so a slot reading playerItemContext() gets the new value.
    playerItemContext_ = WFAVPlayerItemContext{itemDuration(), renderSize()};
    emit playerItemContextChanged(playerItemContext_);
    propagateValue(*this, QVariant::fromValue(playerItemContext_), playerItemContextBinding);
}

std::optional<QImage> WFAVPlayer::currentFrameImage() const
{
    if (!item_ || !item_->parts.composition || !item_->parts.videoComposition) return std::nullopt;
    // A generator is made for each call, apart from the engine. Without an engine currentTime() is
    // zero, so the frame at zero is drawn.
    const std::unique_ptr<MovieFrameGenerator> generator =
        item_->parts.composition->makeFrameGenerator(item_->parts.videoComposition);
    if (!generator) return std::nullopt;
    return generator->image(currentTime());
}

// ---------------------------------------------------------------- time observers

void WFAVPlayer::addTimeObserver(const QString& key, TimeObserver observer) { timeObservers_[key] = std::move(observer); }

QString WFAVPlayer::addTimeObserver(TimeObserver observer)
{
    QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    addTimeObserver(key, std::move(observer));
    return key;
}

void WFAVPlayer::removeTimeObserver(const QString& key) { timeObservers_.erase(key); }

} // namespace corvane
