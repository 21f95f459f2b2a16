#pragma once

#include <QVariantMap>

#include <optional>
#include <string_view>

namespace corvane {

// The editor's editing state. Every change posts "DidChangeState" on the default centre, with
// this object as the sender and the user info {"newState": int, "oldState": int}, each the
// integer value of a State (read them back with `stateFromUserInfo`). Main thread only; observers
// run before the setter returns and read the new state.
class AppState {
public:
    enum class State { edition, videoEditing, videoEffetsEditing, annotating, videoPlaying };
    enum class StateKey { newState, oldState };

    static std::string_view rawValue(StateKey key);
    // The state under a key of a "DidChangeState" user info; none when missing or not a state.
    static std::optional<State> stateFromUserInfo(const QVariantMap& userInfo, StateKey key);

    State state() const { return state_; }
    // Stores and posts when the state changes; nothing at all when it does not.
    void setState(State state);

    void postStateChange(State from, State to);

private:
    State state_ = State::edition;
};

} // namespace corvane
