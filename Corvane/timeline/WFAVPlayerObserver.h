#pragma once

#include "Corvane/timeline/PlayerObserverDelegate.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace corvane {

class WFAVPlayer;

// Turns a player's ticks and the changes of its item context and start play time into calls on
// a delegate, between start() and stop(). To follow another player: stop(), set the player,
// start(). Destroying it stops it.
class WFAVPlayerObserver {
public:
    WFAVPlayerObserver(WFAVPlayer* player, PlayerObserverDelegate* delegate);
    ~WFAVPlayerObserver();
    WFAVPlayerObserver(const WFAVPlayerObserver&) = delete;
    WFAVPlayerObserver& operator=(const WFAVPlayerObserver&) = delete;

    WFAVPlayer* player() const { return player_; }
    void setPlayer(WFAVPlayer* player) { player_ = player; }
    PlayerObserverDelegate* delegate = nullptr;

    // Registers with the player (after dropping an earlier registration); without a player it
    // only unregisters.
    void start();
    // Drops the registration; harmless when there is none.
    void stop();
    const std::optional<QString>& timeObserberId() const { return timeObserberId_; }

private:
    void newTimeObserverId();

    QPointer<WFAVPlayer> player_;
    std::optional<QString> timeObserberId_;
    QMetaObject::Connection playerItemContextObserver_;
    QMetaObject::Connection playerStartPlayTimeObsever_;
    // Held by the registry's closure: it does nothing once the observer is gone.
    std::shared_ptr<WFAVPlayerObserver*> self_;
};

} // namespace corvane
