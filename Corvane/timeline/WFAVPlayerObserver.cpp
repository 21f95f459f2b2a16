/*
 * Passes the player's ticks, context changes and start time changes to a delegate, from start()
 * until stop().
 */
#include "Corvane/timeline/WFAVPlayerObserver.h"

#include "Corvane/timeline/WFAVPlayer.h"

namespace corvane {

WFAVPlayerObserver::WFAVPlayerObserver(WFAVPlayer* observed, PlayerObserverDelegate* receiver)
    : delegate(receiver), player_(observed), self_(std::make_shared<WFAVPlayerObserver*>(this))
{
}

WFAVPlayerObserver::~WFAVPlayerObserver()
{
    // The signal lambdas capture this directly, so they must be disconnected before the object
    // goes.
    stop();
    *self_ = nullptr;
}

void WFAVPlayerObserver::start()
{
    // A second start() would otherwise leave the first registrations in place and report changes
    // twice.
    stop();
    if (!player_) return;
    newTimeObserverId();
    playerItemContextObserver_ = QObject::connect(player_, &WFAVPlayer::playerItemContextChanged, [this] {
        if (delegate) delegate->playerItemContextDidChange();
    });
    playerStartPlayTimeObsever_ = QObject::connect(player_, &WFAVPlayer::startPlayTimeChanged, [this] {
        if (delegate) delegate->playerStartPlayTimeDidChange();
    });
}

void WFAVPlayerObserver::stop()
{
    if (player_ && timeObserberId_) player_->removeTimeObserver(*timeObserberId_);
    timeObserberId_.reset();
    QObject::disconnect(playerItemContextObserver_);
    QObject::disconnect(playerStartPlayTimeObsever_);
}

void WFAVPlayerObserver::newTimeObserverId()
{
    if (!player_) return;
    // The player ticks through a copy of its observers, so this can run after removal; the weak
    // pointer and the nulled self_ then stop it.
    timeObserberId_ = player_->addTimeObserver([weakSelf = std::weak_ptr(self_)](WFAVPlayer&, RationalTime) {
        const auto self = weakSelf.lock();
        if (self && *self && (*self)->delegate) (*self)->delegate->playerTimeDidChange();
    });
}

} // namespace corvane
