/*
 * Keeps an owner's notification registrations as pairs of centre and token, and ends them on
 * destruction. The virtual center() decides where new ones go, so the distributed variant
 * overrides nothing else.
 */
#include "Corvane/services/NotificationsObserver.h"

#include <algorithm>
#include <utility>

namespace corvane {

NotificationsObserver::~NotificationsObserver()
{
    for (const auto& [registeredCenter, token] : observers_) registeredCenter->removeObserver(token);
}

wren::NotificationCenter& NotificationsObserver::center() const { return wren::NotificationCenter::defaultCenter(); }

void NotificationsObserver::observe(std::string name, Block block)
{
    auto& target = center();
    observers_.push_back({&target, target.observe(std::move(name), nullptr, std::move(block))});
}

void NotificationsObserver::append(wren::NotificationObserverToken token) { observers_.push_back({&center(), token}); }

void NotificationsObserver::remove(wren::NotificationObserverToken token)
{
    center().removeObserver(token);
    // The same token may have been appended more than once; a copy left behind would be removed
    // again by the destructor and keep holds() true.
    std::erase_if(observers_, [&](const Registration& registration) { return registration.token == token; });
}

bool NotificationsObserver::holds(wren::NotificationObserverToken token) const
{
    return std::ranges::any_of(observers_, [&](const Registration& registration) { return registration.token == token; });
}

wren::NotificationCenter& DistributedNotificationsObserver::center() const
{
    return wren::NotificationCenter::distributedCenter();
}

} // namespace corvane
