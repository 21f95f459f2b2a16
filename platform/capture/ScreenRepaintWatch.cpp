#include "platform/capture/ScreenRepaintWatch.h"

#include "platform/capture/X11Connection.h"
#include "platform/system/XcbSupport.h"

#include <QRegion>

#include <xcb/damage.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

struct ScreenRepaintWatch::State {
    x11::Connection connection;
    xcb_damage_damage_t damage = 0;
    std::uint8_t notifyEvent = 0;
    QRegion drawn;
    // The windows about to leave, with the areas whose drawing counts only once they are gone.
    std::vector<std::pair<xcb_window_t, QRegion>> leaving;

    // Adds what a damage report says was drawn; a window reported gone starts its area anew.
    void note(const xcb_generic_event_t& event)
    {
        const std::uint8_t type = x11::eventType(event);
        if (type == notifyEvent) {
            const auto& notice = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
            drawn += QRect(notice.area.x, notice.area.y, notice.area.width, notice.area.height);
            return;
        }
        xcb_window_t gone = XCB_NONE;
        if (type == XCB_UNMAP_NOTIFY) gone = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        if (type == XCB_DESTROY_NOTIFY) gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        std::erase_if(leaving, [&](const auto& window) {
            if (window.first != gone) return false;
            drawn -= window.second;
            return true;
        });
    }
};

std::unique_ptr<ScreenRepaintWatch> ScreenRepaintWatch::start(const X11Session& session)
{
    auto connection = x11::connectForCapture(session);
    if (!connection) return nullptr;
    xcb_connection_t* c = connection->get();
    if (!x11::hasExtension(c, &xcb_damage_id)) return nullptr;
    const x11::XcbPointer<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (!version) return nullptr;
    auto state = std::make_unique<State>();
    state->notifyEvent = xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    state->damage = xcb_generate_id(c);
    // Every rectangle drawn on the root or in any window on it, as it is drawn.
    xcb_damage_create(c, state->damage, connection->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Once the server answers, it watches: what the caller does next is seen.
    const x11::XcbPointer<xcb_get_input_focus_reply_t> synced(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!synced || xcb_connection_has_error(c)) return nullptr;
    // The server reports the whole screen as drawn once, as the watch begins: that is no drawing.
    while (x11::XcbPointer<xcb_generic_event_t> event{xcb_poll_for_event(c)}) continue;
    state->connection = std::move(*connection);
    return std::unique_ptr<ScreenRepaintWatch>(new ScreenRepaintWatch(std::move(state)));
}

ScreenRepaintWatch::ScreenRepaintWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

ScreenRepaintWatch::~ScreenRepaintWatch()
{
    xcb_damage_destroy(state_->connection.get(), state_->damage);
    xcb_flush(state_->connection.get());
}

void ScreenRepaintWatch::forgetUntilGone(std::uint32_t window, const QRegion& area)
{
    xcb_connection_t* c = state_->connection.get();
    // Told when it goes; once the server answers, every report of what it drew so far has come.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    const x11::XcbPointer<xcb_get_input_focus_reply_t> synced(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (x11::XcbPointer<xcb_generic_event_t> event{xcb_poll_for_event(c)}) state_->note(*event);
    state_->drawn -= area;
    state_->leaving.emplace_back(window, area);
}

bool ScreenRepaintWatch::waitUntilRepainted(const QRegion& area, std::chrono::milliseconds deadline)
{
    const auto until = x11::Clock::now() + deadline;
    xcb_connection_t* c = state_->connection.get();
    // What a window not gone yet still covers is not drawn again, whatever is drawn there.
    const auto covered = [&] {
        return std::ranges::any_of(state_->leaving, [&](const auto& window) { return window.second.intersects(area); });
    };
    while (covered() || !area.subtracted(state_->drawn).isEmpty()) {
        // A window's leaving, too, changes what counts.
        const auto event = x11::waitForEvent(c, until, [&](const xcb_generic_event_t& arrived) {
            const std::uint8_t type = x11::eventType(arrived);
            return type == state_->notifyEvent || type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY;
        });
        if (!event) return false;
        state_->note(*event);
    }
    return true;
}

} // namespace corvane
