#pragma once

#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wren {

struct Notification {
    std::string name;
    std::optional<QVariantMap> userInfo;
    // The sender, only compared by address; none when the poster named no sender.
    const void* object = nullptr;
    // A sender that is a name rather than an object (a marker's identifier, say); none otherwise.
    std::optional<std::string> objectName;
};

// Identifies one registration for its removal.
struct NotificationObserverToken {
    std::uint64_t id = 0;
    bool operator==(const NotificationObserverToken&) const = default;
};

// Delivers notifications by name to the closures registered for that name (and, when they named
// one, for that sender), synchronously on the posting thread, in the order of registration. Safe
// to use from any thread. An observer may register or remove observers (itself included) while a
// notification is being delivered: a removed observer is not called again, one added during a
// delivery gets the next notification.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    // The centre of the process.
    static NotificationCenter& defaultCenter();
    // A second centre of the process, for what the desktop announces: the system adapters post
    // into it, and nothing of the application's own goes through it.
    static NotificationCenter& distributedCenter();

    // Notifications of that name from any sender.
    NotificationObserverToken observe(std::string name, Observer observer);
    // Notifications of that name from that sender only; a null sender means any sender.
    NotificationObserverToken observe(std::string name, const void* object, Observer observer);
    // Does nothing for a token that is unknown or already removed. A call that is running on
    // another thread at that moment may still finish.
    void removeObserver(NotificationObserverToken token);

    void post(std::string_view name, std::optional<QVariantMap> userInfo = std::nullopt);
    void post(std::string_view name, const void* object, std::optional<QVariantMap> userInfo = std::nullopt);
    // A sender given by its name: observers of any sender get it, with the name in `objectName`.
    void postNamed(std::string_view name, std::string objectName, std::optional<QVariantMap> userInfo = std::nullopt);

private:
    struct Registration;

    void deliver(const Notification& notification);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    std::uint64_t nextId_ = 1;
};

} // namespace wren
