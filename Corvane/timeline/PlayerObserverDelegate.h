#pragma once

namespace corvane {

// What a WFAVPlayerObserver reports of its player.
class PlayerObserverDelegate {
public:
    virtual ~PlayerObserverDelegate() = default;
    // Every tick of the player's clock.
    virtual void playerTimeDidChange() = 0;
    virtual void playerItemContextDidChange() = 0;
    virtual void playerStartPlayTimeDidChange() = 0;
};

} // namespace corvane
