/*
 * Tracks the keyboard layout of an X server over a connection of its own. connect() sets up XKB
 * and builds the object, whose constructor selects the events before loadKeymap() first runs, so
 * that a change made in between is queued instead of missed. From then on the socket notifier
 * calls readEvents(), which replaces keymap_ and group_ through loadKeymap() and only then emits
 * the signal, so that a handler asking keymap() and group() gets the new values.
 */
#include "platform/system/X11KeymapSource.h"

#include "platform/system/XcbSupport.h"
#include "platform/system/XkbDeviceKeymap.h"

#include <QSocketNotifier>

#define explicit explicit_ // xkb.h names a member "explicit"
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace corvane::x11 {

std::unique_ptr<KeymapSource> KeymapSource::connect(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    std::uint8_t eventBase = 0;
    // xcb_connect returns an object even when it fails, so the failure shows only here and the
    // object still has to be disconnected.
    if (xcb_connection_has_error(connection) ||
        !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    std::unique_ptr<KeymapSource> source{new KeymapSource(connection, device, eventBase)};
    // The source owns the connection by now: returning null destroys it, and its destructor
    // disconnects.
    if (device < 0 || !source->loadKeymap()) return nullptr;
    return source;
}

KeymapSource::KeymapSource(xcb_connection_t* connection, std::int32_t device, std::uint8_t xkbEventBase)
    : connection_(connection), device_(device), xkbEventBase_(xkbEventBase)
{
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                     XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t maps = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // Only changes of the locked group matter among state changes: the input source.
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = details.stateDetails = XCB_XKB_STATE_PART_GROUP_LOCK;
    // The two zeros (clear and select all) leave the choice to the masks: maps filters the map
    // events, details the other two.
    xcb_xkb_select_events_aux(connection_, xcb_xkb_device_spec_t(device_), events, 0, 0, maps, maps, &details);
    xcb_flush(connection_);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, &KeymapSource::readEvents);
}

KeymapSource::~KeymapSource()
{
    // Disconnecting closes the descriptor that the notifier watches, so the notifier has to go
    // first.
    delete notifier_;
    xcb_disconnect(connection_);
}

bool KeymapSource::loadKeymap()
{
    const std::optional<XkbDeviceKeymap> compiled = compileDeviceKeymap(connection_, device_);
    // A failed reload leaves the previous keymap and group in place.
    if (!compiled) return false;
    group_ = xkb_state_serialize_layout(compiled->state, XKB_STATE_LAYOUT_EFFECTIVE);
    xkb_state_unref(compiled->state);
    // A new object replaces the old one, so whoever still holds the earlier shared pointer keeps a
    // valid keymap.
    keymap_ = std::make_shared<const XkbKeymap>(compiled->context, compiled->keymap);
    return true;
}

void KeymapSource::readEvents()
{
    // Reading the new keymap can pull further events into xcb's queue, where the socket notifier
    // no longer sees them: drain again after each reload.
    for (;;) {
        bool changed = false;
        while (XcbPointer<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            // All XKB events share this one code. Their subtype lies at the same place in each, so
            // it can be read through the state event before the kind is known.
            if (eventType(*event) != xkbEventBase_) continue;
            const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event.get());
            // With group_ at 0, an event for group 1 asks for a reload; once that has set group_
            // to 1, a further event for group 1 changes nothing.
            if (state->xkbType == XCB_XKB_STATE_NOTIFY)
                changed = changed || std::uint32_t(state->group) != group_;
            else if (state->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || state->xkbType == XCB_XKB_MAP_NOTIFY)
                changed = true; // setxkbmap sends several; the keymap is read once they are all in
        }
        if (!changed || !loadKeymap()) return;
        emit inputSourceChanged();
    }
}

} // namespace corvane::x11
