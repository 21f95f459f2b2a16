#pragma once

#include "platform/system/ClipboardError.h"

#include <QByteArray>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One type of the clipboard's content with its bytes.
struct ClipboardItem {
    std::string type;
    QByteArray bytes;
};

// The X11 CLIPBOARD selection, read and written over a connection of its own.
//
// An X selection lives only as long as the program that owns it. Publishing therefore hands the
// bytes to a small detached process that answers for the clipboard after the caller has ended,
// until another program takes the clipboard or the X server goes away.
//
// Not thread-safe: use one object per thread. A moved-from clipboard reads nothing and publishes
// nothing.
class X11Clipboard {
public:
    // Connects to the X server named by $DISPLAY, or by the given display name. noDisplay when no
    // name is set or its server cannot be reached.
    static std::expected<X11Clipboard, ClipboardError> open(std::optional<std::string> displayName = std::nullopt);

    X11Clipboard(X11Clipboard&& other) noexcept;
    X11Clipboard& operator=(X11Clipboard&& other) noexcept;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;
    ~X11Clipboard();

    // The data types the clipboard's owner offers, in the owner's order, without the targets of
    // the selection protocol itself (TARGETS, TIMESTAMP, MULTIPLE ...). Empty when nobody owns
    // the clipboard or the owner does not answer in time.
    std::vector<std::string> types();

    // The bytes of one type; none when the owner refuses the type or does not answer in time.
    // Large contents sent in increments are read in full.
    std::optional<QByteArray> data(const std::string& type);

    // Picks, among the offered types, those to read, in the order they are read.
    using TypeChoice = std::function<std::vector<std::string>(const std::vector<std::string>& offered)>;
    // The offered types, then the bytes of those `choose` picks, all before the one deadline: an
    // owner that answers slowly or never costs the caller no more than that. A type the owner
    // refuses is left out; nobody owning the clipboard gives no item. noAnswer when the deadline
    // passes first; stopped as soon as `stop` (a descriptor, when not -1) becomes readable, which
    // another thread may do to end the read at once.
    std::expected<std::vector<ClipboardItem>, ClipboardError> read(const TypeChoice& choose,
                                                                   std::chrono::steady_clock::time_point deadline,
                                                                   int stop = -1);

    // Puts the bytes on the clipboard as the one type. Returns once a separate process owns the
    // clipboard and serves the bytes; that process ends when another program takes the clipboard
    // or the X server goes away.
    std::expected<void, ClipboardError> publish(QByteArray bytes, std::string type);

private:
    struct Connection;
    explicit X11Clipboard(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
};

} // namespace corvane
