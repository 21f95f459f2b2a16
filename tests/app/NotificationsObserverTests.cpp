/*
 * Checks how long notification registrations live, which centre they belong to and which thread
 * their blocks run on. Each test registers blocks that record into local variables, posts by name
 * and reads the record straight afterwards, so it relies on post having run the blocks before it
 * returns. The centres are shared by the whole process, so a registration that outlived its
 * observer would still be called by later posts.
 */
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/NotificationsObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using wren::Notification;
using wren::NotificationCenter;

TEST(NotificationsObserverTest, DestructionRemovesEveryRegistration)
{
    std::vector<std::string> calls;
    // Held by pointer so that the test can destroy it midway, while the vector its blocks write to
    // is still alive.
    auto observer = std::make_unique<NotificationsObserver>();
    observer->observe("ObserverTestTick", [&](const Notification&) { calls.push_back("first"); });
    observer->observe("ObserverTestTick", [&](const Notification&) { calls.push_back("second"); });
    // This registration is made on the centre itself and its result handed over, so the observer
    // must also end registrations it did not create.
    observer->append(NotificationCenter::defaultCenter().observe("ObserverTestTock", [&](const Notification&) {
        calls.push_back("handed over");
    }));

    const int sender = 0;
    NotificationCenter::defaultCenter().post("ObserverTestTick", &sender); // any sender reaches both
    NotificationCenter::defaultCenter().post("ObserverTestTock");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "handed over"}));

    observer.reset();
    NotificationCenter::defaultCenter().post("ObserverTestTick");
    NotificationCenter::defaultCenter().post("ObserverTestTock");
    // Still three entries: neither post after the reset reached a block.
    EXPECT_EQ(calls.size(), 3u);
}

TEST(NotificationsObserverTest, TheDistributedObserverUsesTheDistributedCentreOnly)
{
    const std::string name(NotificationName::loginItemsListDidChnage);
    int calls = 0;
    auto observer = std::make_unique<DistributedNotificationsObserver>();
    observer->observe(name, [&](const Notification&) { ++calls; });
    // Posting to the default centre first shows that the same name there leaves the count at 0.
    NotificationCenter::defaultCenter().post(name);
    EXPECT_EQ(calls, 0);
    NotificationCenter::distributedCenter().post(name);
    EXPECT_EQ(calls, 1);

    // Removed from the distributed centre, although a base class is what destroys the tokens.
    observer.reset();
    NotificationCenter::distributedCenter().post(name);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationsObserverTest, APostFromABackgroundThreadRunsTheBlockOnThatThread)
{
    NotificationsObserver observer;
    std::thread::id ranOn;
    observer.observe(std::string(NotificationName::permissionChangedNotification),
                     [&](const Notification&) { ranOn = std::this_thread::get_id(); });
    std::thread::id poster;
    // The join makes it safe to read both ids afterwards. Had the block never run, ranOn would
    // still be the empty id and differ from poster.
    std::thread([&] {
        poster = std::this_thread::get_id();
        NotificationCenter::defaultCenter().post(NotificationName::permissionChangedNotification);
    }).join();
    EXPECT_EQ(ranOn, poster);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

} // namespace
} // namespace corvane
