/*
 * Checks how notifications travel from a post to the observers. An observer registers under a
 * name, optionally for one sender, and gets a token that removes it again; a post runs the
 * matching observers in registration order before it returns, which is why the tests can compare
 * their records straight after it. Most tests use a centre of their own. Those on the process-wide
 * centres remove their observers at the end, because these capture local variables that the centre
 * would outlive.
 */
#include "commons/notifications/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace wren {
namespace {

TEST(NotificationCenterTest, DeliversByNameInRegistrationOrder)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Reads userInfo without a check, so a post under this name has to carry a map; the second
    // observer below tests for its presence instead.
    center.observe("recordingStarted", [&](const Notification& n) {
        calls.push_back("first " + n.name + " " + n.userInfo->value("file").toString().toStdString());
    });
    center.observe("recordingStopped", [&](const Notification& n) { calls.push_back("other " + n.name); });
    center.observe("recordingStarted", [&](const Notification& n) {
        calls.push_back(std::string("second ") + (n.userInfo ? "with" : "without"));
    });

    center.post("recordingStarted", QVariantMap{{"file", "take.mov"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first recordingStarted take.mov", "second with"}));

    calls.clear();
    center.post("recordingStopped");
    // A name without observers is no error and leaves no trace in calls.
    center.post("nobodyListens");
    EXPECT_EQ(calls, (std::vector<std::string>{"other recordingStopped"}));
}

TEST(NotificationCenterTest, RemovedObserversAreNotCalled)
{
    NotificationCenter center;
    int calls = 0;
    const auto token = center.observe("tick", [&](const Notification&) { ++calls; });
    center.post("tick");
    center.removeObserver(token);
    center.post("tick");
    EXPECT_EQ(calls, 1);
    center.removeObserver(token); // a second removal, and an unknown token, do nothing
    center.removeObserver(NotificationObserverToken{999});
}

TEST(NotificationCenterTest, ObserversMayChangeTheRegistrationsDuringADelivery)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared ahead of the callbacks and captured by reference: the first callback needs its own
    // token, which exists only once observe has returned.
    NotificationObserverToken self{};
    NotificationObserverToken later{};
    // The callback goes on using its captures after it has removed itself, so the centre must keep
    // a running callback alive until it returns.
    self = center.observe("tick", [&](const Notification&) {
        calls.push_back("once");
        center.removeObserver(self);
        center.removeObserver(later);
        center.observe("tick", [&](const Notification&) { calls.push_back("added"); });
    });
    later = center.observe("tick", [&](const Notification&) { calls.push_back("later"); });

    // The later observer is removed before its turn and is not called, and the one added during
    // this delivery has to wait for the next post.
    center.post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
    center.post("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "added"}));
}

TEST(NotificationCenterTest, PostsFromObserversAreDeliveredAtOnce)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // The nested post finishes before the outer callback goes on. A centre that held a
    // non-recursive lock while calling its observers would hang here.
    center.observe("outer", [&](const Notification&) {
        calls.push_back("outer");
        center.post("inner");
        calls.push_back("outer done");
    });
    center.observe("inner", [&](const Notification&) { calls.push_back("inner"); });
    center.post("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer done"}));
}

TEST(NotificationCenterTest, PostsFromManyThreadsWhileObserversComeAndGo)
{
    NotificationCenter center;
    // Atomic because the observer runs on the posting threads, several at a time.
    std::atomic<int> delivered{0};
    center.observe("tick", [&](const Notification& n) {
        if (n.name == "tick") ++delivered;
    });

    constexpr int posters = 4;
    constexpr int postsEach = 2000;
    std::atomic<bool> posting{true};
    // Registers and removes an idle observer under the posted name for as long as the posts run,
    // so the list of observers keeps changing during deliveries.
    std::thread churn([&] {
        while (posting) {
            const auto token = center.observe("tick", [](const Notification&) {});
            center.removeObserver(token);
        }
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < posters; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < postsEach; ++j) center.post("tick");
        });
    // The posters are joined before the flag is cleared, so the registrations keep changing up to
    // the last post. Joining churn first would wait for ever, as its loop ends only with the flag.
    for (auto& thread : threads) thread.join();
    posting = false;
    churn.join();
    // The counting observer is registered the whole time and must see each post exactly once: 4 *
    // 2000 = 8000.
    EXPECT_EQ(delivered, posters * postsEach);
}

TEST(NotificationCenterTest, TheDefaultCentreIsOneForTheProcess)
{
    // Reached from two threads at once, both get the same centre, and a post
    // through one thread's centre reaches an observer registered through the other's.
    std::atomic<bool> go{false};
    // Both threads spin until go is set, which brings their calls to defaultCenter() close
    // together.
    const auto reach = [&] {
        while (!go) std::this_thread::yield();
        return &NotificationCenter::defaultCenter();
    };
    // The async policy gives each call a thread of its own; a deferred one would run only inside
    // get(), one after the other.
    auto first = std::async(std::launch::async, reach);
    auto second = std::async(std::launch::async, reach);
    go = true;
    NotificationCenter* const observed = first.get();
    NotificationCenter* const posted = second.get();
    EXPECT_EQ(observed, posted);

    std::vector<std::string> calls;
    const auto token = observed->observe("defaultCentreTest", [&](const Notification& n) { calls.push_back(n.name); });
    // Joined at once, so calls is never touched by two threads at the same time.
    std::thread([&] { posted->post("defaultCentreTest"); }).join();
    NotificationCenter::defaultCenter().post("defaultCentreTest");
    // The observer refers to the local vector, so it must be gone before the test returns. The
    // post that follows shows that it is: calls still has two entries.
    observed->removeObserver(token);
    posted->post("defaultCentreTest");
    EXPECT_EQ(calls, (std::vector<std::string>{"defaultCentreTest", "defaultCentreTest"}));
}

TEST(NotificationCenterTest, ObserversMayAskForOneSender)
{
    NotificationCenter center;
    // Only the addresses matter. Two objects have different addresses although their values are
    // equal, so a match by value would be noticed.
    static const int first = 0;
    static const int second = 0;
    std::vector<std::string> calls;
    // Makes an observer that notes its label and the sender it saw. The label is captured by copy
    // because the parameter ends when record returns.
    const auto record = [&](std::string who) {
        return [&calls, who](const Notification& n) {
            const std::string sender = n.object == &first ? "first" : n.object == &second ? "second" : "none";
            calls.push_back(who + " got " + sender);
        };
    };
    center.observe("changed", &first, record("first's"));
    // A null sender means any sender, just as leaving it out does in the next line.
    center.observe("changed", nullptr, record("anyone's"));
    center.observe("changed", record("plain"));

    center.post("changed", &first, QVariantMap{{"k", 1}});
    // Skips the observer bound to first, as does the post without a sender, so these two posts add
    // two entries each to the three of the first post.
    center.post("changed", &second);
    center.post("changed");
    EXPECT_EQ(calls, (std::vector<std::string>{"first's got first", "anyone's got first", "plain got first",
                                               "anyone's got second", "plain got second", "anyone's got none",
                                               "plain got none"}));
}

// A sender given by its name reaches the observers of any sender, not those of one object.
TEST(NotificationCenterTest, ASenderNameReachesTheObserversOfAnySender)
{
    NotificationCenter center;
    static const int object = 0;
    std::vector<std::string> calls;
    center.observe("moved", &object, [&](const Notification&) { calls.push_back("the object's"); });
    center.observe("moved", [&](const Notification& n) {
        calls.push_back(n.objectName.value_or("no name") + (n.object ? " from an object" : ""));
    });
    // Carries a name but no object, so the observer bound to object stays silent; the post after
    // it carries the object and no name.
    center.postNamed("moved", "BeginMarker");
    center.post("moved", &object);
    EXPECT_EQ(calls, (std::vector<std::string>{"BeginMarker", "the object's", "no name from an object"}));
}

TEST(NotificationCenterTest, TheDistributedCentreIsAnotherCentre)
{
    EXPECT_NE(&NotificationCenter::distributedCenter(), &NotificationCenter::defaultCenter());
    EXPECT_EQ(&NotificationCenter::distributedCenter(), &NotificationCenter::distributedCenter());
    int calls = 0;
    const auto token = NotificationCenter::distributedCenter().observe("distributedTest", [&](const Notification&) { ++calls; });
    // Must not reach the observer on the distributed centre; if both shared their registrations,
    // the count would be 2.
    NotificationCenter::defaultCenter().post("distributedTest");
    NotificationCenter::distributedCenter().post("distributedTest");
    NotificationCenter::distributedCenter().removeObserver(token);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace wren
