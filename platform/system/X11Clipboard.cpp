#include "platform/system/X11Clipboard.h"

#include "platform/system/X11SelectionOwner.h"
#include "platform/system/XcbSupport.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace corvane {
namespace {

using namespace x11;

// How long a reader waits at most for the owner's answer, and then for each increment of a large one.
constexpr auto answerTimeout = std::chrono::seconds(3);
// How long publish waits for the owner process to report that it holds the clipboard.
constexpr auto ownerStartTimeout = std::chrono::seconds(5);
// An owner's announced size of an incremental transfer is only a hint; reserve no more than this.
constexpr qsizetype largestReservation = qsizetype(64) << 20;

// Targets that describe the selection protocol or the owner rather than the content.
constexpr std::string_view metaTargets[] = {
    "TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION", "INSERT_PROPERTY", "INCR",
    "ATOM_PAIR", "LENGTH", "LIST_LENGTH", "CLIENT_WINDOW", "HOST_NAME", "USER", "PROCESS", "TASK", "OWNER_OS",
    "CLASS", "NAME",
};

bool isMetaTarget(std::string_view name)
{
    return std::ranges::find(metaTargets, name) != std::end(metaTargets);
}

// The bytes of a property together with its type, as a conversion left them.
struct PropertyValue {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    QByteArray bytes;
};

// Reads a property of our window in full and deletes it; deleting is also what asks an owner
// for the next increment of a large transfer.
std::optional<PropertyValue> takeProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    constexpr std::uint32_t unitsPerRead = 1 << 20; // 4 MiB per reply
    PropertyValue value;
    for (std::uint32_t offset = 0;;) {
        const XcbPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, unitsPerRead),
            nullptr));
        if (!reply) return std::nullopt;
        value.type = reply->type;
        value.format = reply->format;
        const int length = xcb_get_property_value_length(reply.get());
        value.bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        // The server deletes the property only with the read that reaches its end.
        if (reply->bytes_after == 0) return value;
        offset += std::uint32_t(length) / 4;
    }
}

std::vector<xcb_atom_t> atomsOf(const QByteArray& bytes)
{
    std::vector<xcb_atom_t> atoms(std::size_t(bytes.size()) / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

std::vector<std::string> atomNames(xcb_connection_t* connection, const std::vector<xcb_atom_t>& atoms)
{
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const xcb_atom_t atom : atoms) cookies.push_back(xcb_get_atom_name(connection, atom));
    std::vector<std::string> names;
    for (const auto cookie : cookies) {
        const XcbPointer<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, cookie, nullptr));
        if (reply) names.emplace_back(xcb_get_atom_name_name(reply.get()), std::size_t(xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
}

// Waits for the publisher's starter to end; it forks the owner and leaves at once.
void reapStarter(pid_t starter)
{
    while (waitpid(starter, nullptr, 0) < 0 && errno == EINTR) {}
}

// Waits for the owner's one-byte report; the pipe closing without it, or silence, is failure.
bool ownerReported(int report)
{
    const auto deadline = Clock::now() + ownerStartTimeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd descriptor{report, POLLIN, 0};
        const int ready = poll(&descriptor, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char byte = 0;
        const ssize_t count = read(report, &byte, 1);
        if (count < 0 && errno == EINTR) continue;
        return count == 1 && byte == ownerReady;
    }
}

} // namespace

struct X11Clipboard::Connection {
    std::string displayName;
    xcb_connection_t* xcb = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t transfer = XCB_ATOM_NONE; // where owners put their answers
    xcb_atom_t clock = XCB_ATOM_NONE;    // touched to learn the server's time

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        if (xcb) xcb_disconnect(xcb);
    }

    bool hasOwner() const
    {
        const XcbPointer<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, clipboard), nullptr));
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    // Asks the owner for the clipboard as one target and reads its answer in full, each wait
    // ending at the deadline or when `stop` becomes readable. None when nobody owns the clipboard
    // or the owner refuses the target.
    std::expected<std::optional<PropertyValue>, ClipboardError> convert(xcb_atom_t target, Clock::time_point deadline,
                                                                        int stop)
    {
        if (!hasOwner()) return std::nullopt;
        const auto time = serverTime(xcb, window, clock);
        if (!time) return std::unexpected(ClipboardError::noDisplay);
        xcb_delete_property(xcb, window, transfer);
        xcb_convert_selection(xcb, window, clipboard, target, transfer, *time);
        const auto event = waitForEvent(
            xcb, answerDeadline(deadline),
            [&](const xcb_generic_event_t& candidate) {
                if (eventType(candidate) != XCB_SELECTION_NOTIFY) return false;
                const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(candidate);
                // The time tells this answer from a late one to an earlier request that timed out.
                return notify.requestor == window && notify.selection == clipboard && notify.target == target &&
                       (notify.time == *time || notify.time == XCB_CURRENT_TIME);
            },
            stop);
        if (!event) return std::unexpected(silenceError(stop));
        const auto property = reinterpret_cast<const xcb_selection_notify_event_t&>(*event).property;
        if (property == XCB_ATOM_NONE) return std::nullopt; // refused
        auto value = takeProperty(xcb, window, property);
        if (!value || value->type == XCB_ATOM_NONE) return std::nullopt;
        if (value->type == incr) return readIncrements(property, *value, deadline, stop);
        return value;
    }

    // Collects the increments of a large answer; taking the announcement has already asked for
    // the first one. A zero-length increment ends the transfer.
    std::expected<std::optional<PropertyValue>, ClipboardError>
    readIncrements(xcb_atom_t property, const PropertyValue& announcement, Clock::time_point deadline, int stop)
    {
        PropertyValue whole;
        if (announcement.format == 32 && announcement.bytes.size() >= 4) {
            std::uint32_t size = 0;
            std::memcpy(&size, announcement.bytes.constData(), sizeof size);
            whole.bytes.reserve(std::min(qsizetype(size), largestReservation));
        }
        for (;;) {
            const auto event = waitForEvent(
                xcb, answerDeadline(deadline),
                [&](const xcb_generic_event_t& candidate) {
                    if (eventType(candidate) != XCB_PROPERTY_NOTIFY) return false;
                    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(candidate);
                    return notify.window == window && notify.atom == property && notify.state == XCB_PROPERTY_NEW_VALUE;
                },
                stop);
            if (!event) return std::unexpected(silenceError(stop));
            auto increment = takeProperty(xcb, window, property);
            if (!increment) return std::nullopt;
            if (increment->bytes.isEmpty()) return whole;
            whole.type = increment->type;
            whole.format = increment->format;
            whole.bytes += increment->bytes;
        }
    }

    // Each answer, and each increment of a large one, comes within answerTimeout, and all of it
    // before the caller's deadline.
    static Clock::time_point answerDeadline(Clock::time_point deadline)
    {
        return std::min(deadline, Clock::now() + answerTimeout);
    }

    // Why a wait ended without its event.
    ClipboardError silenceError(int stop) const
    {
        if (xcb_connection_has_error(xcb)) return ClipboardError::noDisplay;
        return isReadable(stop) ? ClipboardError::stopped : ClipboardError::noAnswer;
    }

    // The offered types, without those of the selection protocol.
    std::expected<std::vector<std::string>, ClipboardError> offeredTypes(Clock::time_point deadline, int stop)
    {
        const auto value = convert(targets, deadline, stop);
        if (!value) return std::unexpected(value.error());
        if (!*value || (*value)->format != 32) return std::vector<std::string>{};
        std::vector<std::string> types;
        for (auto& name : atomNames(xcb, atomsOf((*value)->bytes))) {
            if (!isMetaTarget(name) && std::ranges::find(types, name) == types.end()) types.push_back(std::move(name));
        }
        return types;
    }

    // The bytes of one type; none when the owner refuses it.
    std::expected<std::optional<QByteArray>, ClipboardError> bytesOf(const std::string& type, Clock::time_point deadline,
                                                                     int stop)
    {
        if (type.empty()) return std::nullopt;
        // A type that has no atom yet is one that no program offers.
        const xcb_atom_t target = internAtoms(xcb, {type}, true).front();
        if (target == XCB_ATOM_NONE) return std::nullopt;
        auto value = convert(target, deadline, stop);
        if (!value) return std::unexpected(value.error());
        if (!*value) return std::nullopt;
        return std::move((*value)->bytes);
    }
};

X11Clipboard::X11Clipboard(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
X11Clipboard::X11Clipboard(X11Clipboard&& other) noexcept = default;
X11Clipboard& X11Clipboard::operator=(X11Clipboard&& other) noexcept = default;
X11Clipboard::~X11Clipboard() = default;

std::expected<X11Clipboard, ClipboardError> X11Clipboard::open(std::optional<std::string> displayName)
{
    auto connection = std::make_unique<Connection>();
    if (displayName) {
        connection->displayName = std::move(*displayName);
    } else if (const char* fromEnvironment = std::getenv("DISPLAY")) {
        connection->displayName = fromEnvironment;
    }
    if (connection->displayName.empty()) return std::unexpected(ClipboardError::noDisplay);

    int screenNumber = 0;
    connection->xcb = xcb_connect(connection->displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection->xcb)) return std::unexpected(ClipboardError::noDisplay);
    const xcb_screen_t* screen = screenOf(connection->xcb, screenNumber);
    if (!screen) return std::unexpected(ClipboardError::noDisplay);

    const auto atoms = internAtoms(connection->xcb, {"CLIPBOARD", "TARGETS", "INCR", "CORVANE_SELECTION", "CORVANE_TIMESTAMP"});
    if (std::ranges::count(atoms, xcb_atom_t(XCB_ATOM_NONE)) > 0) return std::unexpected(ClipboardError::noDisplay);
    connection->clipboard = atoms[0];
    connection->targets = atoms[1];
    connection->incr = atoms[2];
    connection->transfer = atoms[3];
    connection->clock = atoms[4];
    connection->window = createHiddenWindow(connection->xcb, *screen);
    return X11Clipboard(std::move(connection));
}

std::vector<std::string> X11Clipboard::types()
{
    if (!connection_) return {};
    return connection_->offeredTypes(Clock::time_point::max(), -1).value_or(std::vector<std::string>{});
}

std::optional<QByteArray> X11Clipboard::data(const std::string& type)
{
    if (!connection_) return std::nullopt;
    return connection_->bytesOf(type, Clock::time_point::max(), -1).value_or(std::nullopt);
}

std::expected<std::vector<ClipboardItem>, ClipboardError>
X11Clipboard::read(const TypeChoice& choose, std::chrono::steady_clock::time_point deadline, int stop)
{
    if (!connection_) return std::unexpected(ClipboardError::noDisplay);
    const auto offered = connection_->offeredTypes(deadline, stop);
    if (!offered) return std::unexpected(offered.error());
    std::vector<ClipboardItem> items;
    for (const std::string& type : choose(*offered)) {
        auto bytes = connection_->bytesOf(type, deadline, stop);
        if (!bytes) return std::unexpected(bytes.error());
        if (*bytes) items.push_back({type, std::move(**bytes)});
    }
    return items;
}

std::expected<void, ClipboardError> X11Clipboard::publish(QByteArray bytes, std::string type)
{
    if (!connection_ || type.empty()) return std::unexpected(ClipboardError::ownerNotStarted);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return std::unexpected(ClipboardError::ownerNotStarted);

    // Everything the owner needs is laid out before the fork; the child touches nothing else.
    const OwnedContent content{connection_->displayName.c_str(), type.c_str(), bytes.constData(), std::size_t(bytes.size())};
    const pid_t starter = fork();
    if (starter == 0) {
        close(report[0]);
        startSelectionOwner(report[1], content);
    }
    close(report[1]);
    if (starter > 0) reapStarter(starter);
    const bool owned = starter > 0 && ownerReported(report[0]);
    close(report[0]);
    if (!owned) return std::unexpected(ClipboardError::ownerNotStarted);
    return {};
}

} // namespace corvane
