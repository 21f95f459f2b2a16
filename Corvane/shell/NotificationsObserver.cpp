/*
 * Registers blocks with a notification center and removes them all when the observer is destroyed.
 * Each token is stored with the center it belongs to.
 */
#include "Corvane/shell/NotificationsObserver.h"

#include <utility>

namespace corvane {

NotificationsObserver::~NotificationsObserver()
{
    // Uses the stored center: in this destructor a call to center() would no longer reach a
    // derived class's version.
    for (const auto& [registeredCenter, token] : observers_) registeredCenter->removeObserver(token);
}

wren::NotificationCenter& NotificationsObserver::center() const { return wren::NotificationCenter::defaultCenter(); }

void NotificationsObserver::observe(std::string name, Block block)
{
    auto& target = center();
    observers_.push_back({&target, target.observe(std::move(name), nullptr, std::move(block))});
}

void NotificationsObserver::append(wren::NotificationObserverToken token) { observers_.push_back({&center(), token}); }

wren::NotificationCenter& DistributedNotificationsObserver::center() const
{
    return wren::NotificationCenter::distributedCenter();
}

} // namespace corvane
