#pragma once

#include "Corvane/controls/ToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotSources.h"

#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// The snapshot sources: the screens (and all of them), the windows grouped by application, the
// capture devices, simulators and Android devices, a new recording and the clipboard. The menu is
// built anew each time it opens. The device groups stay hidden until their lists, read on worker
// threads, come back with something: opening the menu never waits for a device. Every item sends
// the editor a named command with itself as sender, its data saying which source:
//   screen   "snapshotFromScreen:"           a ScreenSource
//   All      "snapshotAllScreens:"
//   window   "snapshotFromWindow:"           the window id (uint)
//   device   "snapshotFromDevice:"           none: the title names the device
//   simulator "snapshotFromSimulatorDevice:" the simulator's id (QString)
//   Android  "snapshotFromAndroidDevice:"    the device's id (QString)
//   "Record…" "newRecord:", "From pasteboard" "fromPasteboard:".
// A click on the toolbar button starts the on-screen picker ("selectPartOnScreen:").
class SnapshotToolbarMenuProvider : public ToolbarMenuProvider {
public:
    static constexpr const char* menuIdentifier = "snapshotMenu";

    void setupMenu() override;
    void primaryAction() override;

    // Empties the menu and fills it again; the fills of an earlier opening no longer reach it.
    void buildMenu(QMenu& menu);

protected:
    friend class ToolbarMenuProvider;
    explicit SnapshotToolbarMenuProvider(SnapshotSources sources);

private:
    void addScreens(QMenu& menu);
    void addWindows(QMenu& menu);
    // A submenu of this opening, in a hidden group item of the menu.
    QMenu& addHiddenGroup(QMenu& menu, const QString& title);
    QMenu& newSubmenu(const QString& title);
    QAction* addSourceItem(QMenu& menu, const QString& title, const QString& action, const QVariant& data = {});
    // Reads the list on a worker thread; back on the GUI thread, adds one item per entry to the
    // submenu and shows its group, unless the submenu was dropped meanwhile.
    template <class Entry>
    void fill(QMenu& submenu, std::function<std::vector<Entry>()> list,
              std::function<void(QMenu&, const Entry&)> addItem);

    SnapshotSources sources_;
    // The submenus of the current opening, dropped at the next one.
    std::vector<std::unique_ptr<QMenu>> submenus_;
};

} // namespace corvane
