#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Why the URLs of a start could not reach the instance already running.
enum class SingleInstanceError {
    handOverFailed, // the running instance did not answer the call
};

std::string errorDescription(SingleInstanceError error);
std::optional<std::string> errorFailureReason(SingleInstanceError error);

// One Corvane per session: the first start owns "com.wrenfold.Corvane" on the session bus and
// serves org.freedesktop.Application at "/com/wrenfold/Corvane"; a later start finds the name
// taken and hands its URLs over. Without a session bus every start runs alone.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char* serviceName = "com.wrenfold.Corvane";
    static constexpr const char* objectPath = "/com/wrenfold/Corvane";

    enum class Role {
        first,  // this process owns the name and serves the calls
        second, // another process owns it: hand over and leave
        alone,  // no session bus, or the name cannot be had: run without the check (logged)
    };

    // What the first instance does with the calls of later starts.
    struct Handlers {
        std::function<void()> activate;
        std::function<void(const QList<QUrl>&)> open;
    };

    SingleInstance(QDBusConnection connection, Handlers handlers, QObject* parent = nullptr);

    // Serves the interface, then claims the name; once.
    Role claim();
    // In a second start: Open with the URLs, or Activate without any. A failure is logged and
    // written to standard error, as the program then ends without a window.
    std::expected<void, SingleInstanceError> handOver(const QList<QUrl>& urls) const;

    // Calls from the bus.
    void activate() const;
    void open(const QStringList& uris) const;

private:
    // Why a start whose hand-over failed ends, for its standard error.
    std::string notStartedReason(const QString& busError) const;

    QDBusConnection connection_;
    Handlers handlers_;
};

} // namespace corvane
