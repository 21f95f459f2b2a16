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

// The writing end, read by the handler; only async-signal-safe calls happen there.
std::atomic<int> signalSocket{-1};

void onSignal(int number)
{
    const int saved = errno;
    const int socket = signalSocket.load();
    if (socket >= 0) {
        const char byte = static_cast<char>(number);
        [[maybe_unused]] const auto written = ::write(socket, &byte, 1);
    }
    errno = saved;
}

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
    ::sigaction(SIGTERM, &handler, &previousTerm_);
    ::sigaction(SIGINT, &handler, &previousInt_);
}

QuitSignals::~QuitSignals()
{
    if (!notifier_) return;
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    signalSocket.store(-1);
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void QuitSignals::readSignal()
{
    // Signals that came together make one quit.
    char bytes[16];
    while (::read(sockets_[1], bytes, sizeof bytes) > 0) {
    }
    if (action_) action_();
}

} // namespace corvane
