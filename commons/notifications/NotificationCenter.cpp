/*
 * Keeps registrations in a vector and calls the matching ones for each notification. The posting
 * methods build a Notification and hand it to deliver, which picks the receivers under the mutex
 * and calls them after releasing it. Registrations are shared between the vector and running
 * deliveries, so removal both erases the entry and clears its active flag, which a delivery
 * already under way still sees.
 */
#include "commons/notifications/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace wren {

struct NotificationCenter::Registration {
    std::uint64_t id;
    std::string name;
    const void* object = nullptr;
    Observer observer;
    std::atomic<bool> active{true};
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter& NotificationCenter::distributedCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationObserverToken NotificationCenter::observe(std::string name, Observer observer)
{
    return observe(std::move(name), nullptr, std::move(observer));
}

NotificationObserverToken NotificationCenter::observe(std::string name, const void* object, Observer observer)
{
    auto registration = std::make_shared<Registration>();
    registration->name = std::move(name);
    registration->object = object;
    registration->observer = std::move(observer);
    std::lock_guard lock(mutex_);
    // Number and position are assigned under the same lock, so the order of the vector is the
    // order of the ids. Counting starts at 1, so a default token with id 0 matches nothing.
    registration->id = nextId_++;
    registrations_.push_back(registration);
    return {registration->id};
}

void NotificationCenter::removeObserver(NotificationObserverToken token)
{
    std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(registrations_, token.id, &Registration::id);
    if (found == registrations_.end()) return;
    (*found)->active = false;
    // Drops only the centre's reference. A delivery that has this registration in its snapshot
    // keeps it alive, and finds it inactive when its turn comes.
    registrations_.erase(found);
}

void NotificationCenter::post(std::string_view name, std::optional<QVariantMap> userInfo)
{
    post(name, nullptr, std::move(userInfo));
}

// The object stays null here, so observers that asked for a particular sender address do not
// match.
void NotificationCenter::postNamed(std::string_view name, std::string objectName, std::optional<QVariantMap> userInfo)
{
    deliver(Notification{std::string(name), std::move(userInfo), nullptr, std::move(objectName)});
}

void NotificationCenter::post(std::string_view name, const void* object, std::optional<QVariantMap> userInfo)
{
    deliver(Notification{std::string(name), std::move(userInfo), object, std::nullopt});
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Observers run without the lock held, on a snapshot that keeps each closure alive while it
    // runs, so that they may change the registrations or post themselves.
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_)
            if (registration->name == notification.name &&
                (!registration->object || registration->object == notification.object))
                receivers.push_back(registration);
    }
    // The flag is read just before each call rather than when the snapshot is made: if the first
    // of three receivers removes the third, the third is skipped in this same delivery.
    for (const auto& receiver : receivers)
        if (receiver->active) receiver->observer(notification);
}

} // namespace wren
