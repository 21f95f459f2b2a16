#pragma once

#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace corvane {

class CorvaneApp;

// The application's main menu: a menu whose items are the top-level menus, each with its submenu.
// It exists before launch; the main window's menu bar shows it around the window's own menus.
//
//   Corvane: Preferences…, Check for Updates… (tag 1001), Quit Corvane
//   Debug (tag 1000): developer items, hidden at launch
//   Window: Show Main Window
//   Help: Send feedback, Acknowledgments
//
// Tags are kept in each item's "tag" property; items without one have tag 0.
namespace MainMenu {

// The top-level item that launch hides.
inline constexpr int hiddenItemTag = 1000;
// The item of the first menu's submenu that runs the updater's check.
inline constexpr int checkForUpdatesItemTag = 1001;

// Builds the main menu with every item sending its action to `application` or its delegate. The
// "Check for Updates…" item does nothing until the updater is set up.
std::unique_ptr<QMenu> make(CorvaneApp& application);

int tag(const QAction& item);
// The first item of `menu` (not of its submenus) with the tag; none when there is no such item.
QAction* itemWithTag(const QMenu& menu, int tag);

// Shows the main menu in a window's menu bar: its first menu before the window's own menus, the
// others after them.
void install(const QMenu& mainMenu, QMenuBar& bar);

} // namespace MainMenu

} // namespace corvane
