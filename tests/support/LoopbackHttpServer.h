#pragma once

// A tiny HTTP/1.1 server on the loopback address for tests: it serves canned responses per
// path, one connection at a time, on a thread of its own, and counts the connections it accepts.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace corvane::testing {

struct CannedResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // besides the length and Connection
    bool announceLength = true; // false: no Content-Length, the end of the body is the close
    std::chrono::milliseconds delay{0}; // waited before answering
    bool neverAnswer = false;           // keeps the connection open without a word
};

// A port on the loopback address that nothing listens on: connecting to it is refused.
inline int closedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(stopPipe_, O_CLOEXEC) != 0)
            return; // port() stays 0
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    ~LoopbackHttpServer()
    {
        if (thread_.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write(stopPipe_[1], &byte, 1);
            thread_.join();
        }
        for (const int connection : heldConnections_) ::close(connection);
        for (const int descriptor : {listener_, stopPipe_[0], stopPipe_[1]})
            if (descriptor >= 0) ::close(descriptor);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the server could not be set up.
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path, which starts with "/".
    std::string url(std::string_view path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // Paths without a response are answered with 404.
    void serve(const std::string& path, CannedResponse response)
    {
        const std::lock_guard lock(mutex_);
        responses_[path] = std::move(response);
    }
    void serve(const std::string& path, int status, std::string body)
    {
        CannedResponse response;
        response.status = status;
        response.body = std::move(body);
        serve(path, std::move(response));
    }
    void redirect(const std::string& path, const std::string& location, int status = 302)
    {
        CannedResponse response;
        response.status = status;
        response.headers.emplace_back("Location", location);
        serve(path, std::move(response));
    }

    int connectionCount() const { return connections_.load(); }
    std::vector<std::string> requestedPaths() const
    {
        const std::lock_guard lock(mutex_);
        return requestedPaths_;
    }

private:
    void run()
    {
        for (;;) {
            pollfd descriptors[] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            if (::poll(descriptors, 2, -1) < 0) continue;
            if (descriptors[1].revents != 0) return;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            ++connections_;
            if (!answer(connection)) return;
        }
    }

    // False when the server is being stopped.
    bool answer(int connection)
    {
        const auto path = readRequestPath(connection);
        CannedResponse response{404, "not found", {}, true, {}, false};
        {
            const std::lock_guard lock(mutex_);
            if (path) {
                requestedPaths_.push_back(*path);
                if (const auto found = responses_.find(*path); found != responses_.end()) response = found->second;
            }
        }
        if (response.neverAnswer) {
            heldConnections_.push_back(connection);
            return true;
        }
        if (response.delay.count() > 0 && waitForStop(static_cast<int>(response.delay.count()))) {
            ::close(connection);
            return false;
        }
        sendAll(connection, responseText(response));
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
        return true;
    }

    // The path of the request line, once the whole head has arrived.
    std::optional<std::string> readRequestPath(int connection) const
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd descriptor{connection, POLLIN, 0};
            if (::poll(&descriptor, 1, 5000) <= 0) return std::nullopt;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) return std::nullopt;
            head.append(buffer, static_cast<size_t>(count));
        }
        const auto start = head.find(' ');
        const auto end = head.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) return std::nullopt;
        return head.substr(start + 1, end - start - 1);
    }

    static std::string responseText(const CannedResponse& response)
    {
        std::string text = "HTTP/1.1 " + std::to_string(response.status) + " Canned\r\nConnection: close\r\n";
        if (response.announceLength) text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
        return text + "\r\n" + response.body;
    }

    // Stops early when the client goes away (as a client that refuses a large body does).
    static void sendAll(int connection, std::string_view data)
    {
        while (!data.empty()) {
            pollfd descriptor{connection, POLLOUT, 0};
            if (::poll(&descriptor, 1, 5000) <= 0) return;
            const ssize_t count = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
            if (count <= 0) return;
            data.remove_prefix(static_cast<size_t>(count));
        }
    }

    // True when the server is stopped before the time is up.
    bool waitForStop(int milliseconds) const
    {
        pollfd descriptor{stopPipe_[0], POLLIN, 0};
        return ::poll(&descriptor, 1, milliseconds) > 0;
    }

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> connections_{0};
    std::vector<int> heldConnections_; // touched by the server thread only, until it is joined
    mutable std::mutex mutex_;
    std::map<std::string, CannedResponse> responses_;
    std::vector<std::string> requestedPaths_;
};

} // namespace corvane::testing
