/*
 * Finds the client windows of an X screen and describes them by their attributes, geometry and
 * properties. The two list functions settle the front-first order, send the questions about every
 * window, and only then read the replies in that same order, so the describing costs about one
 * round trip rather than several per window. A single window goes through the same ask and read
 * steps. Windows can vanish at any point between, which shows as missing replies and not as a
 * failure of the whole call. Bounds are in root coordinates until screenAndFrame() converts them.
 */
#include "platform/capture/WindowInfo.h"

#include "platform/capture/ScreenSpace.h"
#include "platform/capture/X11Connection.h"
#include "platform/system/XcbSupport.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <fstream>
#include <ranges>

namespace corvane {
namespace {

using x11::XcbPointer;

// Property values longer than this many 32-bit units are cut: titles and lists stay far below.
constexpr std::uint32_t windowPropertyLength = 4096;

// Filled by position in internWindowListAtoms(), so a member added or moved here needs the same
// change in the name list and in the index list there. A mismatch still compiles, as all members
// have one type.
struct WindowListAtoms {
    xcb_atom_t clientListStacking, wmState, netWmState, netWmStateHidden, windowType, typeNormal, typeDialog,
        typeUtility, netWmName, utf8String, netWmPid, sharingNone;
    // The other kinds, in WindowKind's order from desktop on.
    xcb_atom_t typeDesktop, typeDock, typeToolbar, typeMenu, typeSplash, typeNotification;
};

WindowListAtoms internWindowListAtoms(xcb_connection_t* connection)
{
    const auto atoms = x11::internAtoms(
        connection, {"_NET_CLIENT_LIST_STACKING", "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                     "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                     "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", sharingNoneProperty,
                     "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
                     "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_NOTIFICATION"});
    // Names and members pair up by index: atoms[7] is the utility type, atoms[11] the sharing
    // mark, and atoms[12] starts the kinds from desktop on.
    return {atoms[0],  atoms[1],  atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6],
            atoms[7],  atoms[8],  atoms[9],  atoms[10], atoms[11], atoms[12], atoms[13],
            atoms[14], atoms[15], atoms[16], atoms[17]};
}

// Only sends the request; the wait comes when the cookie's reply is read. With a type given, a
// property stored under another type still yields a reply that names its real type but carries no
// bytes, so callers see it as present and empty.
xcb_get_property_cookie_t askWindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY)
{
    return xcb_get_property(connection, 0, window, property, type, 0, windowPropertyLength);
}

using WindowPropertyReply = XcbPointer<xcb_get_property_reply_t>;

// The reply of a property that the window has; none for a missing property or window.
WindowPropertyReply presentWindowProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    WindowPropertyReply reply(xcb_get_property_reply(connection, cookie, nullptr));
    // The server answers type none for a property the window lacks, while a window that is gone
    // gives no reply at all. Callers need not tell the two apart.
    if (!reply || reply->type == XCB_ATOM_NONE) return nullptr;
    return reply;
}

std::optional<std::string> windowPropertyText(const WindowPropertyReply& reply)
{
    // Only byte-wise properties are text. The length comes from the reply, not from a terminator,
    // so NULs inside are kept; windowClassOf() depends on that.
    if (!reply || reply->format != 8) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, std::size_t(xcb_get_property_value_length(reply.get())));
}

std::vector<std::uint32_t> windowPropertyWords(const WindowPropertyReply& reply)
{
    if (!reply || reply->format != 32) return {};
    const auto* words = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: a list of three windows reports 12, which makes 3 words. Copying
    // them lets the result outlive the reply.
    return {words, words + xcb_get_property_value_length(reply.get()) / 4};
}

// All that is asked about one window, sent at once so that the replies of many windows come
// back in one round trip.
struct WindowQuery {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    // Each of these cookies stands for a reply that readWindowDescription() collects exactly once.
    xcb_get_property_cookie_t netName, wmName, pid, wmClass, type, state, transientFor, sharingNone;
};

WindowQuery askWindowDescription(xcb_connection_t* connection, xcb_window_t root, const WindowListAtoms& atoms,
                      xcb_window_t window)
{
    return {window,
            xcb_get_window_attributes(connection, window),
            xcb_get_geometry(connection, window),
            xcb_translate_coordinates(connection, window, root, 0, 0),
            askWindowProperty(connection, window, atoms.netWmName, atoms.utf8String),
            askWindowProperty(connection, window, XCB_ATOM_WM_NAME),
            askWindowProperty(connection, window, atoms.netWmPid, XCB_ATOM_CARDINAL),
            askWindowProperty(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
            askWindowProperty(connection, window, atoms.windowType, XCB_ATOM_ATOM),
            askWindowProperty(connection, window, atoms.netWmState, XCB_ATOM_ATOM),
            askWindowProperty(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
            askWindowProperty(connection, window, atoms.sharingNone)};
}

// One window as the server describes it.
struct WindowDescription {
    bool known = false;   // the server answered for it
    bool shown = false;   // mapped, and not minimised
    std::optional<WindowLayer> layer;
    WindowKind kind = WindowKind::normal;
    std::optional<std::string> name;
    std::optional<std::uint32_t> pid;
    std::string windowClass;
    bool sharingNone = false;
    QRect bounds;
};

// Untyped windows are normal ones, or dialogs when they belong to another window; a type list
// holding none of the kept kinds (menus, docks, tooltips, ...) gives none.
std::optional<WindowLayer> windowLayerOf(const WindowPropertyReply& type, bool transient, const WindowListAtoms& atoms)
{
    if (!type) return transient ? WindowLayer::dialog : WindowLayer::normal;
    // Types that have no layer are skipped rather than ending the search, so a list of menu then
    // dialog gives dialog.
    for (const std::uint32_t kind : windowPropertyWords(type)) {
        if (kind == atoms.typeNormal) return WindowLayer::normal;
        if (kind == atoms.typeDialog) return WindowLayer::dialog;
        if (kind == atoms.typeUtility) return WindowLayer::utility;
    }
    return std::nullopt;
}

WindowKind windowKindOf(const WindowPropertyReply& type, bool transient, const WindowListAtoms& atoms)
{
    // A missing type property is judged by transience alone; one that is present but empty, or
    // holds only unknown types, ends as `other` below.
    if (!type) return transient ? WindowKind::dialog : WindowKind::normal;
    const std::pair<xcb_atom_t, WindowKind> known[] = {
        {atoms.typeNormal, WindowKind::normal},   {atoms.typeDialog, WindowKind::dialog},
        {atoms.typeUtility, WindowKind::utility}, {atoms.typeDesktop, WindowKind::desktop},
        {atoms.typeDock, WindowKind::dock},       {atoms.typeToolbar, WindowKind::toolbar},
        {atoms.typeMenu, WindowKind::menu},       {atoms.typeSplash, WindowKind::splash},
        {atoms.typeNotification, WindowKind::notification}};
    // The window's own order decides, not the table's, so the outer loop runs over its list. For
    // menu then dialog the result is menu, although windowLayerOf() gives dialog for the same
    // list.
    for (const std::uint32_t word : windowPropertyWords(type))
        for (const auto& [atom, kind] : known)
            if (word == atom) return kind;
    return WindowKind::other;
}

// The class part of WM_CLASS ("instance\0class\0").
std::string windowClassOf(const WindowPropertyReply& wmClass)
{
    const auto text = windowPropertyText(wmClass);
    if (!text) return {};
    // For "term\0Terminal\0" the first NUL is at 4, the text from 5 on is "Terminal\0", and the
    // erase below cuts it at its NUL. Without a closing NUL the erase removes nothing; without any
    // NUL there is no class part and the result is empty.
    const auto end = text->find('\0');
    if (end == std::string::npos) return {};
    std::string windowClass = text->substr(end + 1);
    windowClass.erase(std::find(windowClass.begin(), windowClass.end(), '\0'), windowClass.end());
    return windowClass;
}

// Reads the replies to one askWindowDescription(), blocking until they are in. A result whose
// `known` is false holds nothing but defaults, so callers must check that first.
WindowDescription readWindowDescription(xcb_connection_t* connection, const WindowQuery& query, const WindowListAtoms& atoms)
{
    WindowDescription description;
    const XcbPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, query.attributes, nullptr));
    const XcbPointer<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, query.geometry, nullptr));
    const XcbPointer<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, query.origin, nullptr));
    const WindowPropertyReply netName = presentWindowProperty(connection, query.netName);
    const WindowPropertyReply wmName = presentWindowProperty(connection, query.wmName);
    const WindowPropertyReply pid = presentWindowProperty(connection, query.pid);
    const WindowPropertyReply wmClass = presentWindowProperty(connection, query.wmClass);
    const WindowPropertyReply type = presentWindowProperty(connection, query.type);
    const WindowPropertyReply state = presentWindowProperty(connection, query.state);
    const WindowPropertyReply transientFor = presentWindowProperty(connection, query.transientFor);
    const WindowPropertyReply sharingNone = presentWindowProperty(connection, query.sharingNone);
    // Tested only after every reply above was taken: leaving earlier would strand the remaining
    // replies in the connection. These three exist for any living window, whereas each property
    // may rightly be missing.
    if (!attributes || !geometry || !origin) return description;

    description.known = true;
    const auto states = windowPropertyWords(state);
    // Viewable means that the window and all its ancestors are mapped. A window without a state
    // property gives an empty list, in which the hidden atom is not found, so it counts as not
    // minimised.
    description.shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                        std::ranges::find(states, atoms.netWmStateHidden) == states.end();
    // The mere presence of the transient property counts; the window it names is not looked at.
    description.layer = windowLayerOf(type, transientFor != nullptr, atoms);
    description.kind = windowKindOf(type, transientFor != nullptr, atoms);
    // Asked for as UTF8_STRING, so a title stored under another type comes back empty and falls
    // through to WM_NAME. The name can end as a text, as an empty string when a property exists
    // without content, or as none when neither property can be read as text.
    description.name = windowPropertyText(netName);
    // WM_NAME is Latin-1 (STRING) or, rarely, compound text read as Latin-1 too.
    if (!description.name || description.name->empty())
        if (const auto latin1 = windowPropertyText(wmName))
            description.name = QString::fromLatin1(latin1->data(), qsizetype(latin1->size())).toStdString();
    if (const auto words = windowPropertyWords(pid); !words.empty()) description.pid = words.front();
    description.windowClass = windowClassOf(wmClass);
    // Presence is the mark, whatever the value: a property holding 0 excludes the window just as
    // the 1 written by markSharingNone() does.
    description.sharingNone = sharingNone != nullptr;
    // The geometry's own x and y are relative to the parent, often a window manager's frame, so
    // the position comes from translating the window's (0, 0) to the root. Width and height leave
    // out the border and any frame around it.
    description.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    return description;
}

// The short name of a running process; empty when it is not running (or not ours to see).
std::string processCommandNameOf(std::uint32_t pid)
{
    // If the file cannot be opened, getline reads nothing and the name stays empty. The kernel
    // cuts these names to 15 characters.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string windowProcessNameOf(const WindowDescription& description)
{
    // The class comes from the window itself and needs no process that can be looked up here, so
    // the process is only the fallback. With neither, the result is empty.
    if (!description.windowClass.empty()) return description.windowClass;
    return description.pid ? processCommandNameOf(*description.pid) : std::string();
}

bool hasWindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // Asks and waits at once, so each call costs a round trip, unlike the batched window queries.
    return presentWindowProperty(connection, askWindowProperty(connection, window, property)) != nullptr;
}

std::vector<xcb_window_t> childWindowsOf(xcb_connection_t* connection, xcb_window_t window)
{
    const XcbPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The server lists children from the bottom of the stack to the top. They lie inside the
    // reply, so they are copied out before it is freed.
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The client window that a top-level window stands for: itself when it carries WM_STATE, else
// the first descendant that does (the window inside a frame); none for anything else.
std::optional<xcb_window_t> clientWindowOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wmState)
{
    // Searches breadth first, one tree level at a time, so the outermost window with WM_STATE
    // wins. For a frame holding a title bar and a client, the first level is the frame alone and
    // the second holds both children. Each window visited costs a round trip for the property and,
    // if that is missing, another for its children.
    std::vector<xcb_window_t> level{window};
    while (!level.empty()) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t candidate : level) {
            if (hasWindowProperty(connection, candidate, wmState)) return candidate;
            std::ranges::copy(childWindowsOf(connection, candidate), std::back_inserter(next));
        }
        // A level without children leaves this empty, which ends the search.
        level = std::move(next);
    }
    return std::nullopt;
}

bool isViewableWindow(xcb_connection_t* connection, xcb_window_t window)
{
    const XcbPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The client windows front first: the window manager's stacking list reversed, or, with no
// window manager to keep one, the root's mapped children from the top down.
std::vector<xcb_window_t> clientWindowsFrontFirst(xcb_connection_t* connection, xcb_window_t root,
                                                  const WindowListAtoms& atoms)
{
    const WindowPropertyReply stacking =
        presentWindowProperty(connection, askWindowProperty(connection, root, atoms.clientListStacking, XCB_ATOM_WINDOW));
    // A list that is present but empty is taken as it stands; only a missing one leads to the walk
    // below. The list runs from bottom to top, so 10, 20, 30 becomes 30, 20, 10 with the front
    // window first.
    if (stacking) {
        auto clients = windowPropertyWords(stacking);
        std::ranges::reverse(clients);
        return clients;
    }
    std::vector<xcb_window_t> clients;
    for (const xcb_window_t child : childWindowsOf(connection, root) | std::views::reverse) {
        // Checked before the search for the client, which may take many round trips. Children that
        // lead to no WM_STATE window, as is usual for popup menus, add nothing to the list.
        if (!isViewableWindow(connection, child)) continue;
        if (const auto client = clientWindowOf(connection, child, atoms.wmState)) clients.push_back(*client);
    }
    return clients;
}

std::optional<x11::Connection> windowListConnection(const X11Session& session)
{
    auto connection = x11::connectForCapture(session);
    if (!connection) return std::nullopt;
    return std::move(*connection);
}

} // namespace

// Lists what a user could pick, front first: a window stays only if it is shown, unmarked, of a
// kept layer, and has both a name property and a process name.
std::vector<WindowInfo> WindowInfo::onScreenWindows(const X11Session& session)
{
    const auto connection = windowListConnection(session);
    if (!connection) return {};
    xcb_connection_t* c = connection->get();
    const WindowListAtoms atoms = internWindowListAtoms(c);

    std::vector<WindowQuery> queries;
    // All requests go out in this loop and the replies are read in the next; merging the two would
    // make every window wait for its own round trip.
    for (const xcb_window_t client : clientWindowsFrontFirst(c, connection->root(), atoms))
        queries.push_back(askWindowDescription(c, connection->root(), atoms, client));

    std::vector<WindowInfo> windows;
    for (const WindowQuery& query : queries) {
        const WindowDescription description = readWindowDescription(c, query, atoms);
        if (!description.known || !description.shown || description.sharingNone || !description.layer) continue;
        // Only a missing name drops the window; an empty title passes.
        if (!description.name) continue;
        std::string processName = windowProcessNameOf(description);
        if (processName.empty()) continue;
        windows.push_back({query.window, *description.name, description.bounds, std::move(processName)});
    }
    return windows;
}

// Applies none of the list's filters for hidden, marked or untitled-by-kind windows: any living
// window with a name property gets an answer, and its process name may be empty.
std::optional<WindowInfo> WindowInfo::windowInfo(std::uint32_t windowId, const X11Session& session)
{
    const auto connection = windowListConnection(session);
    if (!connection) return std::nullopt;
    const WindowListAtoms atoms = internWindowListAtoms(connection->get());
    const WindowDescription description =
        readWindowDescription(connection->get(), askWindowDescription(connection->get(), connection->root(), atoms, windowId), atoms);
    if (!description.known || !description.name) return std::nullopt;
    return WindowInfo{windowId, *description.name, description.bounds, windowProcessNameOf(description)};
}

std::optional<WindowInfo::ScreenAndFrame> WindowInfo::screenAndFrame(std::uint32_t windowId,
                                                                     const X11Session& session)
{
    const auto window = windowInfo(windowId, session);
    if (!window) return std::nullopt;
    const auto displays = screenDisplays(session);
    const std::vector<ScreenDisplay> known = displays ? *displays : std::vector<ScreenDisplay>{};
    // The display is looked up with the root-space bounds, before the frame is converted. With no
    // displays known the screen is none, but the frame is still given.
    ScreenAndFrame result{screenContaining(window->bounds, known), window->bounds};
    // Without a main display the frame stays in root coordinates. With one of height 1080 at the
    // origin, a 600 high window at y 200 gets y 1080 - 200 - 600 = 280, counted from the bottom.
    if (const auto main = mainDisplay(session)) result.frame = ScreenSpace(main->bounds).toScreen(window->bounds);
    return result;
}

// Uses the caller's connection and keeps minimised and marked windows in the list, with flags for
// the caller to judge by. None means the connection failed, whereas an empty list means there are
// no windows.
std::optional<std::vector<StackedWindow>> stackedWindows(xcb_connection_t* connection, std::uint32_t root)
{
    if (!connection || xcb_connection_has_error(connection)) return std::nullopt;
    const WindowListAtoms atoms = internWindowListAtoms(connection);
    std::vector<WindowQuery> queries;
    for (const xcb_window_t client : clientWindowsFrontFirst(connection, root, atoms))
        queries.push_back(askWindowDescription(connection, root, atoms, client));

    std::vector<StackedWindow> windows;
    for (const WindowQuery& query : queries) {
        const WindowDescription description = readWindowDescription(connection, query, atoms);
        if (!description.known) continue; // gone meanwhile
        windows.push_back({query.window, description.bounds, description.kind, description.shown,
                           description.sharingNone, description.name && !description.name->empty()});
    }
    // A connection lost during the reads makes the remaining windows look gone. Checking again
    // keeps a shortened list from passing for the real one.
    if (xcb_connection_has_error(connection)) return std::nullopt;
    return windows;
}

std::optional<ScreenDisplay> screenContaining(const QRect& rect, const std::vector<ScreenDisplay>& displays)
{
    // The first overlapping display in list order wins, not the one with the largest share. With
    // displays at x 0 and 1920, each 1920 wide, a window at x 1900 that is 800 wide gets the
    // first, for 20 columns of pixels.
    for (const ScreenDisplay& display : displays)
        if (display.bounds.intersects(rect)) return display;
    return std::nullopt;
}

void markSharingNone(xcb_connection_t* connection, std::uint32_t windowId)
{
    const auto atoms = x11::internAtoms(connection, {sharingNoneProperty});
    const std::uint32_t marked = 1;
    // Replacing makes repeated marking harmless. The request is only queued: nothing here flushes
    // it, so a caller that needs it in effect must flush the connection or wait for a later reply.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, atoms.front(), XCB_ATOM_CARDINAL, 32, 1, &marked);
}

} // namespace corvane
