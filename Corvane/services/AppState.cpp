/*
 * Holds one current state and announces its changes as notifications, whose user info carries the
 * new and old values as integers under the names rawValue gives. setState compares, stores and
 * then posts through postStateChange; stateFromUserInfo reads such a map back with the same names.
 */
#include "Corvane/services/AppState.h"

#include "Corvane/services/NotificationNames.h"
#include "commons/notifications/NotificationCenter.h"

namespace corvane {

std::string_view AppState::rawValue(StateKey key)
{
    switch (key) {
    case StateKey::newState: return "newState";
    case StateKey::oldState: return "oldState";
    }
    return {};
}

std::optional<AppState::State> AppState::stateFromUserInfo(const QVariantMap& userInfo, StateKey key)
{
    const QVariant value = userInfo.value(QString::fromLatin1(rawValue(key)));
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // A missing key fails toInt. The bounds are the enum's first and last values, 0 and 4, so 5
    // gives none; a state added after videoPlaying needs a new upper bound.
    if (!isNumber || number < static_cast<int>(State::edition) || number > static_cast<int>(State::videoPlaying))
        return std::nullopt;
    return static_cast<State>(number);
}

void AppState::setState(State state)
{
    if (state == state_) return;
    const State previous = state_;
    state_ = state;
    postStateChange(previous, state);
}

void AppState::postStateChange(State from, State to)
{
    const QVariantMap userInfo{{QString::fromLatin1(rawValue(StateKey::newState)), static_cast<int>(to)},
                               {QString::fromLatin1(rawValue(StateKey::oldState)), static_cast<int>(from)}};
    wren::NotificationCenter::defaultCenter().post(NotificationName::didChangeState, this, userInfo);
}

} // namespace corvane
