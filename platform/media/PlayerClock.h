#pragma once

#include <chrono>

namespace corvane {

// The time a player shows its frames against, in seconds on a monotonic scale of the clock's own;
// only differences count. Read on the GUI thread.
class PlayerClock {
public:
    virtual ~PlayerClock() = default;
    virtual double seconds() const = 0;
};

// The steady clock of the system: the player's clock while no sound plays.
class SteadyPlayerClock final : public PlayerClock {
public:
    double seconds() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace corvane
