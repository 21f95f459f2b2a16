#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace corvane {

// Turns SIGTERM and SIGINT into a call on the main thread. The signal handler only writes one
// byte to a socket pair; a socket notifier on the other end runs the action from the event loop,
// where it may post notifications and quit. One watcher at a time; the previous handlers come
// back when it goes away.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(std::function<void()> action, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the handlers are in place (the socket pair could be made).
    bool installed() const { return notifier_ != nullptr; }

private:
    void readSignal();

    std::function<void()> action_;
    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace corvane
