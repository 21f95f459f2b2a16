#include "Corvane/app/QuitSignals.h"

#include "commons/logging/AppLogger.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace corvane {
namespace {

// The writing ends, read by the handler; only async-signal-safe calls happen there.
std::atomic<int> signalSocket{-1};
std::atomic<int> watchdogSocket{-1};
// How many signals came, and how many of them the main thread had come to.
std::atomic<unsigned> received{0};
std::atomic<unsigned> answered{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "counted in a signal handler");

void onSignal(int number)
{
    const int saved = errno;
    received.fetch_add(1);
    const char byte = static_cast<char>(number);
    for (const std::atomic<int>* target : {&signalSocket, &watchdogSocket})
        if (const int socket = target->load(); socket >= 0) [[maybe_unused]] const auto written = ::write(socket, &byte, 1);
    errno = saved;
}

// The byte that stops the watchdog: no signal's number.
constexpr char stopWatching = 0;

} // namespace

QuitSignals::QuitSignals(std::function<void()> action, QObject* parent) : QObject(parent), action_(std::move(action))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0) {
        wren::AppLogger::error("Quit signals are not handled: no socket pair (" + std::string(std::strerror(errno)) + ").");
        return;
    }
    signalSocket.store(sockets_[0]);
    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction handler {};
    handler.sa_handler = onSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, watchSockets_) == 0) {
        watchdogSocket.store(watchSockets_[0]);
        watchdog_ = std::thread([this] { watch(); });
    } else {
        wren::AppLogger::error("A stuck main thread holds up quit signals: no socket pair (" +
                               std::string(std::strerror(errno)) + ").");
    }
    for (std::size_t index = 0; index < handled.size(); ++index) {
        ::sigaction(handled[index], nullptr, &previous_[index]);
        // A hang-up ignored by whoever started the program (nohup) stays ignored: the program was
        // meant to outlive its terminal.
        if (handled[index] == SIGHUP && previous_[index].sa_handler == SIG_IGN) continue;
        ::sigaction(handled[index], &handler, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    if (!notifier_) return;
    for (std::size_t index = 0; index < handled.size(); ++index) ::sigaction(handled[index], &previous_[index], nullptr);
    signalSocket.store(-1);
    watchdogSocket.store(-1);
    if (watchdog_.joinable()) {
        stopping_ = true;
        [[maybe_unused]] const auto written = ::write(watchSockets_[0], &stopWatching, 1);
        watchdog_.join();
        ::close(watchSockets_[0]);
        ::close(watchSockets_[1]);
    }
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void QuitSignals::readSignal()
{
    answered.store(received.load());
    // Signals that came together make one quit.
    char bytes[16];
    while (::read(sockets_[1], bytes, sizeof bytes) > 0) {
    }
    if (action_) action_();
}

void QuitSignals::watch()
{
    char signal = stopWatching;
    while (!stopping_ && ::read(watchSockets_[1], &signal, 1) == 1) {
        if (signal == stopWatching) continue;
        const unsigned awaited = received.load();
        const auto deadline = std::chrono::steady_clock::now() + answerTime;
        const auto isAnswered = [&] { return answered.load() >= awaited; };
        while (!isAnswered() && !stopping_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (isAnswered() || stopping_) continue;
        wren::AppLogger::error("The main thread did not answer signal " + std::to_string(int(signal)) + " within " +
                               std::to_string(answerTime.count()) + " ms: the program ends now.");
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        // A signal that was blocked or ignored before the program took it over.
        std::_Exit(128 + signal);
    }
}

} // namespace corvane
