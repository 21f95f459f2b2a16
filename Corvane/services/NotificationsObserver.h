#pragma once

#include "commons/notifications/NotificationCenter.h"

#include <string>
#include <vector>

namespace corvane {

// Owns notification registrations and removes every one of them when it is destroyed, so that an
// owner never leaves an observer behind. Blocks run on the posting thread; they must not hold
// their owner strongly.
class NotificationsObserver {
public:
    using Block = wren::NotificationCenter::Observer;

    NotificationsObserver() = default;
    virtual ~NotificationsObserver();
    NotificationsObserver(const NotificationsObserver&) = delete;
    NotificationsObserver& operator=(const NotificationsObserver&) = delete;

    // The centre the registrations go to: the default centre.
    virtual wren::NotificationCenter& center() const;

    // Runs the block for every notification of that name, from any sender.
    void observe(std::string name, Block block);
    // Takes over a registration the owner made with `center()` itself, to remove it with the others.
    void append(wren::NotificationObserverToken token);
    // Removes the registration from its centre and every entry of it from the list.
    void remove(wren::NotificationObserverToken token);
    bool holds(wren::NotificationObserverToken token) const;

    std::size_t registrationCount() const { return observers_.size(); }

private:
    // The centre is kept with each token: a derived class's `center()` can no longer be asked
    // while the base class is being destroyed.
    struct Registration {
        wren::NotificationCenter* center;
        wren::NotificationObserverToken token;
    };
    std::vector<Registration> observers_;
};

// The same, on the distributed centre where the desktop's notifications arrive.
class DistributedNotificationsObserver : public NotificationsObserver {
public:
    wren::NotificationCenter& center() const override;
};

} // namespace corvane
