#include "platform/system/X11SelectionOwner.h"

#include "platform/system/XcbSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

using namespace x11;

// A transfer in increments whose requestor has not asked for the next one in this time is dropped.
constexpr auto stalledTransferTimeout = std::chrono::seconds(10);

// The publisher may have any handlers and a blocked mask; the owner starts clean. A broken pipe
// or connection is reported by the call that meets it instead of ending the process.
void resetSignals()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) sigaction(number, &action, nullptr);
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void closeDescriptorsAbove(int first)
{
    if (close_range(unsigned(first), ~0U, 0) == 0) return;
    rlimit limit{};
    const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? std::min<rlim_t>(limit.rlim_cur, 1 << 20)
                            : 1 << 16;
    for (rlim_t descriptor = rlim_t(first); descriptor < last; ++descriptor) close(int(descriptor));
}

// Leaves the publisher's world: no working folder held, standard streams on /dev/null, and no
// inherited descriptor open but the report pipe. A publisher whose output is read through a pipe
// (x=$(corv ...)) would otherwise keep its reader waiting as long as the owner lives.
// Returns the report pipe's descriptor, moved to 3.
int detachFromPublisher(int report)
{
    if (chdir("/") != 0) _exit(1);
    if (report != 3) {
        if (dup2(report, 3) < 0) _exit(1);
        report = 3;
    }
    const int null = open("/dev/null", O_RDWR);
    for (int standard = 0; standard <= 2; ++standard) {
        if (null >= 0) dup2(null, standard);
        else close(standard);
    }
    closeDescriptorsAbove(report + 1);
    return report;
}

// The data one requestor still has to fetch in increments.
struct IncrTransfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    std::size_t offset;
    Clock::time_point lastRequest;
};

// Owns the CLIPBOARD selection for one type of content and answers every requestor.
class SelectionOwner {
public:
    SelectionOwner(xcb_connection_t* connection, const OwnedContent& content) : connection_(connection), content_(content)
    {
        // One property holds at most what one request of the core protocol carries.
        const std::size_t largestRequest = std::size_t(xcb_get_setup(connection)->maximum_request_length) * 4;
        increment_ = largestRequest - sizeof(xcb_change_property_request_t);
    }

    // Takes the clipboard; false when the server or another program did not let us.
    bool takeSelection(const xcb_screen_t& screen)
    {
        const auto atoms = internAtoms(connection_, {"CLIPBOARD", "TARGETS", "TIMESTAMP", "INCR", "CORVANE_TIMESTAMP", content_.type});
        if (std::ranges::count(atoms, xcb_atom_t(XCB_ATOM_NONE)) > 0) return false;
        clipboard_ = atoms[0];
        targets_ = atoms[1];
        timestamp_ = atoms[2];
        incr_ = atoms[3];
        type_ = atoms[5];
        window_ = createHiddenWindow(connection_, screen);
        const auto time = serverTime(connection_, window_, atoms[4]);
        if (!time) return false;
        ownedSince_ = *time;
        xcb_set_selection_owner(connection_, window_, clipboard_, ownedSince_);
        const XcbPointer<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
        return owner && owner->owner == window_;
    }

    // Serves requests until the clipboard is taken from us (and our transfers are done) or the
    // connection breaks.
    void serve()
    {
        for (;;) {
            while (XcbPointer<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) handle(*event);
            if (xcb_connection_has_error(connection_)) return;
            dropStalledTransfers();
            if (cleared_ && transfers_.empty()) return;
            xcb_flush(connection_);
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&descriptor, 1, transfers_.empty() ? -1 : 1000);
        }
    }

private:
    void handle(const xcb_generic_event_t& event)
    {
        switch (eventType(event)) {
        case 0: return forgetFailedRequestor(reinterpret_cast<const xcb_generic_error_t&>(event));
        case XCB_SELECTION_REQUEST: return answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        case XCB_SELECTION_CLEAR:
            if (reinterpret_cast<const xcb_selection_clear_event_t&>(event).selection == clipboard_) cleared_ = true;
            return;
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.state == XCB_PROPERTY_DELETE) sendNextIncrement(notify.window, notify.atom);
            return;
        }
        default: return;
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        // Requestors from before the inter-client conventions name no property; the target serves.
        const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        const bool tooEarly = request.time != XCB_CURRENT_TIME && request.time < ownedSince_;
        const bool provided = request.selection == clipboard_ && !cleared_ && !tooEarly &&
                              provide(request.requestor, request.target, property);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = provided ? property : xcb_atom_t(XCB_ATOM_NONE);
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    }

    // Writes the answer to a target on the requestor's property; false for targets we refuse.
    bool provide(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property)
    {
        if (target == targets_) {
            const std::array<xcb_atom_t, 3> offered{targets_, timestamp_, type_};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32, offered.size(), offered.data());
        } else if (target == timestamp_) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1, &ownedSince_);
        } else if (target != type_) {
            return false;
        } else if (content_.size <= increment_) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type_, 8, std::uint32_t(content_.size),
                                content_.bytes);
        } else {
            beginIncrements(requestor, property);
        }
        return true;
    }

    // Announces a large answer; each deletion of the property by the requestor then asks for the
    // next increment.
    void beginIncrements(xcb_window_t requestor, xcb_atom_t property)
    {
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &events);
        const auto lowerBound = std::uint32_t(std::min<std::size_t>(content_.size, UINT32_MAX));
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &lowerBound);
        std::erase_if(transfers_, [&](const IncrTransfer& transfer) { return transfer.requestor == requestor && transfer.property == property; });
        transfers_.push_back({requestor, property, 0, Clock::now()});
    }

    void sendNextIncrement(xcb_window_t requestor, xcb_atom_t property)
    {
        const auto transfer = std::ranges::find_if(transfers_, [&](const IncrTransfer& candidate) {
            return candidate.requestor == requestor && candidate.property == property;
        });
        if (transfer == transfers_.end()) return;
        // The increment after the last data is empty and ends the transfer.
        const std::size_t length = std::min(increment_, content_.size - transfer->offset);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type_, 8, std::uint32_t(length),
                            content_.bytes + transfer->offset);
        transfer->offset += length;
        transfer->lastRequest = Clock::now();
        if (length == 0) finishTransfer(transfer);
    }

    void finishTransfer(std::vector<IncrTransfer>::iterator transfer)
    {
        const xcb_window_t requestor = transfer->requestor;
        transfers_.erase(transfer);
        if (std::ranges::none_of(transfers_, [&](const IncrTransfer& other) { return other.requestor == requestor; })) {
            const std::uint32_t noEvents = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &noEvents);
        }
    }

    // A requestor window that went away fails our requests with BadWindow; its transfers end.
    void forgetFailedRequestor(const xcb_generic_error_t& error)
    {
        if (error.error_code != XCB_WINDOW) return;
        std::erase_if(transfers_, [&](const IncrTransfer& transfer) { return transfer.requestor == error.resource_id; });
    }

    void dropStalledTransfers()
    {
        const auto now = Clock::now();
        std::erase_if(transfers_, [&](const IncrTransfer& transfer) { return now - transfer.lastRequest > stalledTransferTimeout; });
    }

    xcb_connection_t* connection_;
    OwnedContent content_;
    std::size_t increment_ = 0;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t timestamp_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t type_ = XCB_ATOM_NONE;
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    std::vector<IncrTransfer> transfers_;
    bool cleared_ = false;
};

// The owner process's life: connect, take the clipboard, report, serve. Returns its exit status.
int runOwner(int report, const OwnedContent& content)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(content.displayName, &screenNumber);
    const xcb_screen_t* screen = xcb_connection_has_error(connection) ? nullptr : screenOf(connection, screenNumber);
    bool owned = false;
    if (screen) {
        SelectionOwner owner(connection, content);
        // A publisher that gave up waiting has closed its end: the write fails and we leave.
        owned = owner.takeSelection(*screen) && write(report, &ownerReady, 1) == 1;
        close(report);
        if (owned) owner.serve();
    }
    xcb_disconnect(connection);
    return owned ? 0 : 1;
}

} // namespace

void startSelectionOwner(int report, const OwnedContent& content)
{
    resetSignals();
    // A session of its own, and a second fork: the owner is adopted away from the publisher,
    // which reaps only this short-lived starter.
    setsid();
    const pid_t owner = fork();
    if (owner != 0) _exit(owner < 0 ? 1 : 0);
    report = detachFromPublisher(report);
    _exit(runOwner(report, content));
}

} // namespace corvane
