#pragma once

#include "tests/support/VirtualDisplay.h"

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// How a client window describes itself to the desktop.
struct ClientWindowDescription {
    int x = 0, y = 0, width = 100, height = 80;
    std::uint32_t colour = 0x808080;            // 0xRRGGBB background, drawn by the server
    std::optional<std::string> netName = std::nullopt;         // _NET_WM_NAME (UTF-8)
    std::optional<std::string> wmName = std::nullopt;          // WM_NAME (Latin-1)
    std::optional<std::string> wmClass = std::nullopt;         // the class part of WM_CLASS
    std::optional<std::uint32_t> pid = std::nullopt;           // _NET_WM_PID
    std::optional<std::string> type = std::nullopt;            // "_NET_WM_WINDOW_TYPE_..."
    bool hidden = false;                        // _NET_WM_STATE_HIDDEN
    bool sharingNone = false;                   // the application's own mark
    bool withWmState = false;                   // WM_STATE, as a window manager sets it
    bool mapped = true;
    std::optional<std::uint32_t> parent = std::nullopt;        // another window than the root
};

// Plain client windows made with raw xcb, as any program would make them, on the test's own
// connection. They are placed where asked (a window manager is told the position is the user's).
class X11ClientWindows {
public:
    explicit X11ClientWindows(const std::string& display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~X11ClientWindows() { xcb_disconnect(connection_); }
    X11ClientWindows(const X11ClientWindows&) = delete;
    X11ClientWindows& operator=(const X11ClientWindows&) = delete;

    bool ready() const { return screen_ != nullptr; }
    xcb_connection_t* connection() const { return connection_; }

    xcb_window_t make(const ClientWindowDescription& described)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {described.colour};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, described.parent.value_or(screen_->root),
                          std::int16_t(described.x), std::int16_t(described.y), std::uint16_t(described.width),
                          std::uint16_t(described.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL, values);
        // WM_NORMAL_HINTS with the user's position and size, so that a window manager keeps them.
        std::uint32_t hints[18] = {1 | 2, std::uint32_t(described.x), std::uint32_t(described.y), std::uint32_t(described.width),
                                   std::uint32_t(described.height)};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        if (described.netName) setText(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), *described.netName);
        if (described.wmName) setText(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, *described.wmName);
        if (described.wmClass) setText(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("instance") + '\0' + *described.wmClass + '\0');
        if (described.pid) setWords(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, {*described.pid});
        if (described.type) setWords(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, {atom(described.type->c_str())});
        if (described.hidden) setWords(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, {atom("_NET_WM_STATE_HIDDEN")});
        if (described.sharingNone) setWords(window, atom("_CORVANE_SHARING_NONE"), XCB_ATOM_CARDINAL, {1});
        if (described.withWmState) setWords(window, atom("WM_STATE"), atom("WM_STATE"), {1, XCB_NONE});
        if (described.mapped) xcb_map_window(connection_, window);
        sync();
        return window;
    }

    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(connection_, window);
        sync();
    }

    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_atom_t atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::string(name).size()), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

private:
    void setText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string& text)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8, std::uint32_t(text.size()),
                            text.data());
    }
    void setWords(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint32_t>& words)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32, std::uint32_t(words.size()),
                            words.data());
    }

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

// A window manager (openbox) on the test's display while the object lives; ready() once it
// announced itself on the root window.
class TestWindowManager {
public:
    explicit TestWindowManager(const VirtualDisplay& display)
    {
        manager_.setProcessEnvironment(display.environment());
        manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager_.start("openbox", {"--sm-disable"});
        if (!manager_.waitForStarted(10000)) return;
        // It manages windows once it listed a window of ours: the announcement on the root comes
        // earlier, and a window mapped in between would never be managed.
        X11ClientWindows probe(display.name().toStdString());
        if (!probe.ready()) return;
        const xcb_window_t window = probe.make({.width = 10, .height = 10, .netName = "probe"});
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(20)) {
            if (manages(probe, window)) {
                probe.destroy(window);
                ready_ = true;
                return;
            }
        }
    }
    ~TestWindowManager()
    {
        manager_.terminate();
        if (!manager_.waitForFinished(5000)) manager_.kill();
        manager_.waitForFinished(2000);
    }
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool ready() const { return ready_ && manager_.state() == QProcess::Running; }

private:
    static bool manages(X11ClientWindows& probe, xcb_window_t window)
    {
        xcb_connection_t* c = probe.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, probe.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024),
                nullptr),
            &std::free);
        if (!reply || reply->format != 32) return false;
        const auto* clients = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return std::find(clients, clients + xcb_get_property_value_length(reply.get()) / 4, window) !=
               clients + xcb_get_property_value_length(reply.get()) / 4;
    }

    QProcess manager_;
    bool ready_ = false;
};

} // namespace corvane::testing
