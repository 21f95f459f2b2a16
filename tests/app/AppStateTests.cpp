/*
 * Checks that an AppState posts one notification to the default center for each real change of its
 * state, and that userInfo carries the new and old states as integers. Each test registers an
 * observer, drives setState and compares at once, without running an event loop, so it relies on
 * delivery inside the call.
 */
#include "Corvane/services/AppState.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/NotificationsObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using State = AppState::State;

// What one notification showed on arrival. The optionals let a missing or unreadable userInfo
// value fail the comparison rather than pass for a state.
struct Seen {
    State current;
    std::optional<State> newState;
    std::optional<State> oldState;
    bool operator==(const Seen&) const = default;
};

TEST(AppStateTest, EachChangePostsOnceWithTheNewAndOldStates)
{
    AppState appState;
    AppState otherWindow;
    EXPECT_EQ(appState.state(), State::edition);

    std::vector<Seen> seen;
    NotificationsObserver observer;
    observer.append(wren::NotificationCenter::defaultCenter().observe(
        std::string(NotificationName::didChangeState), &appState, [&](const wren::Notification& n) {
            EXPECT_EQ(n.object, &appState);
            // A failed ASSERT leaves only this lambda, before the dereference below.
            ASSERT_TRUE(n.userInfo);
            seen.push_back({appState.state(), AppState::stateFromUserInfo(*n.userInfo, AppState::StateKey::newState),
                            AppState::stateFromUserInfo(*n.userInfo, AppState::StateKey::oldState)});
        }));

    appState.setState(State::edition); // unchanged: nothing
    appState.setState(State::videoEditing);
    appState.setState(State::videoEditing);
    appState.setState(State::videoEffetsEditing);
    otherWindow.setState(State::annotating); // another window's state is not ours
    appState.setState(State::edition);

    // Five calls on appState give three records, as two of them repeat the current state. In each,
    // current equals newState: the state is already changed when observers run.
    EXPECT_EQ(seen, (std::vector<Seen>{{State::videoEditing, State::videoEditing, State::edition},
                                       {State::videoEffetsEditing, State::videoEffetsEditing, State::videoEditing},
                                       {State::edition, State::edition, State::videoEffetsEditing}}));
}

TEST(AppStateTest, UserInfoHoldsTheStatesAsIntegers)
{
    AppState appState;
    std::optional<QVariantMap> userInfo;
    NotificationsObserver observer;
    observer.observe(std::string(NotificationName::didChangeState), [&](const wren::Notification& n) {
        // This observation names no sender, so the pointer comparison filters instead.
        if (n.object == &appState) userInfo = n.userInfo;
    });
    appState.setState(State::videoPlaying);
    ASSERT_TRUE(userInfo);
    EXPECT_EQ(*userInfo, (QVariantMap{{"newState", 4}, {"oldState", 0}}));

    // A number that stands for no state reads as nullopt, just like an absent key.
    EXPECT_EQ(AppState::stateFromUserInfo({{"newState", 9}}, AppState::StateKey::newState), std::nullopt);
    EXPECT_EQ(AppState::stateFromUserInfo({}, AppState::StateKey::oldState), std::nullopt);
}

} // namespace
} // namespace corvane
