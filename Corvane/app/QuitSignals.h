#pragma once

#include <QObject>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

class QSocketNotifier;

namespace corvane {

// Turns SIGTERM, SIGINT and SIGHUP (a closed terminal or an ended session) into a call on the
// main thread; a SIGHUP that the program was started with ignored (under nohup) stays ignored. The
// signal handler only writes one
// byte to a socket pair; a socket notifier on the other end runs the action from the event loop,
// where it may post notifications and quit. A main thread that does not come to the signal within
// `answerTime` (it is stuck in some long work) is not waited for: a watchdog thread then ends the
// process by the signal's default action, so one signal always ends the program. One watcher at
// a time; the previous handlers come back when it goes away.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerTime{1500};

    explicit QuitSignals(std::function<void()> action, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the handlers are in place (the socket pair could be made).
    bool installed() const { return notifier_ != nullptr; }

private:
    void readSignal();
    void watch();

    std::function<void()> action_;
    int sockets_[2] = {-1, -1};
    // The handler's second byte goes to the watchdog.
    int watchSockets_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread watchdog_;
    QSocketNotifier* notifier_ = nullptr;
    static constexpr std::array<int, 3> handled{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, handled.size()> previous_{};
};

} // namespace corvane
