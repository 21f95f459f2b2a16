#pragma once

// A bus client that writes its messages byte by byte, so that a test can send what libdbus and
// QtDBus would never marshal (text that is not UTF-8). Little-endian, method calls with string
// arguments only.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace corvane::testing {

class RawBusClient {
public:
    // Connects and authenticates to a "unix:path=" bus address; check connected().
    explicit RawBusClient(const QString& address)
    {
        const QString path = address.section("unix:path=", 1).section(',', 0, 0);
        if (path.isEmpty()) return;
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        const QByteArray file = path.toLocal8Bit();
        if (socket_ < 0 || std::size_t(file.size()) >= sizeof(where.sun_path)) return;
        std::memcpy(where.sun_path, file.constData(), std::size_t(file.size()));
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0) return;
        const QByteArray uid = QByteArray::number(::getuid()).toHex();
        if (!write(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n") || !readUntil("\r\n").startsWith("OK"))
            return;
        if (!write("BEGIN\r\n")) return;
        authenticated_ =
            write(methodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}));
    }
    ~RawBusClient()
    {
        if (socket_ >= 0) ::close(socket_);
    }
    RawBusClient(const RawBusClient&) = delete;
    RawBusClient& operator=(const RawBusClient&) = delete;

    bool connected() const { return authenticated_; }

    // A method call whose arguments are strings of the bytes given, UTF-8 or not.
    bool call(const QByteArray& destination, const QByteArray& path, const QByteArray& interface,
              const QByteArray& member, const QList<QByteArray>& strings)
    {
        return write(methodCall(destination, path, interface, member, strings));
    }

    // Whether the bus closed the connection within the time given (reading what it sends meanwhile).
    bool closedWithin(int milliseconds)
    {
        char buffer[4096];
        for (int waited = 0; waited < milliseconds; waited += 10) {
            pollfd ready{socket_, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0) continue;
            const auto count = ::read(socket_, buffer, sizeof(buffer));
            if (count <= 0) return true;
        }
        return false;
    }

private:
    static void pad(QByteArray& bytes, int alignment)
    {
        while (bytes.size() % alignment) bytes.append('\0');
    }
    static void appendUint32(QByteArray& bytes, std::uint32_t value)
    {
        pad(bytes, 4);
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    }
    static void appendString(QByteArray& bytes, const QByteArray& text)
    {
        appendUint32(bytes, std::uint32_t(text.size()));
        bytes.append(text).append('\0');
    }
    static void appendField(QByteArray& fields, char code, char type, const QByteArray& value)
    {
        pad(fields, 8);
        fields.append(code).append('\1').append(type).append('\0');
        if (type == 'g')
            fields.append(char(value.size())).append(value).append('\0');
        else
            appendString(fields, value);
    }

    QByteArray methodCall(const QByteArray& destination, const QByteArray& path, const QByteArray& interface,
                          const QByteArray& member, const QList<QByteArray>& strings)
    {
        QByteArray body;
        for (const QByteArray& text : strings) appendString(body, text);
        // Field offsets count from the message's start, whose fixed part is 16 bytes: 8-aligned.
        QByteArray fields;
        appendField(fields, 1, 'o', path);
        appendField(fields, 2, 's', interface);
        appendField(fields, 3, 's', member);
        appendField(fields, 6, 's', destination);
        if (!strings.isEmpty()) appendField(fields, 8, 'g', QByteArray(strings.size(), 's'));
        QByteArray message("l\1\0\1", 4);
        appendUint32(message, std::uint32_t(body.size()));
        appendUint32(message, ++serial_);
        appendUint32(message, std::uint32_t(fields.size()));
        message.append(fields);
        pad(message, 8);
        return message + body;
    }

    bool write(const QByteArray& bytes)
    {
        return socket_ >= 0 && ::write(socket_, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    }
    QByteArray readUntil(const QByteArray& end)
    {
        QByteArray line;
        char c = 0;
        while (!line.endsWith(end) && ::read(socket_, &c, 1) == 1) line.append(c);
        return line;
    }

    int socket_ = -1;
    bool authenticated_ = false;
    std::uint32_t serial_ = 0;
};

} // namespace corvane::testing
