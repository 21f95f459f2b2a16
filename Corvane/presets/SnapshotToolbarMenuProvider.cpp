#include "Corvane/presets/SnapshotToolbarMenuProvider.h"

#include "Corvane/presets/WindowMenuTitle.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <map>

namespace corvane {
namespace {

// The device lists run external tools that may hang (an adb that never answers): they get a
// pool of their own, so that previews and other work never wait behind them, and one that is
// never destroyed, so that quitting never waits for a tool either.
QThreadPool& sourceFillPool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(16);
        return made;
    }();
    return *pool;
}

// Menus read "&" as the mark of a shortcut letter; titles from outside show it as it is.
QString sourceMenuTitle(const QString& text)
{
    QString title = text;
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString sourceMenuTitle(const std::string& text)
{
    return sourceMenuTitle(QString::fromStdString(text));
}

} // namespace

SnapshotToolbarMenuProvider::SnapshotToolbarMenuProvider(SnapshotSources sources) : sources_(std::move(sources)) {}

template <class Entry>
void SnapshotToolbarMenuProvider::fill(QMenu& submenu, std::function<std::vector<Entry>()> list,
                                       std::function<void(QMenu&, const Entry&)> addItem)
{
    if (!list) return;
    sourceFillPool().start([list = std::move(list), addItem = std::move(addItem), target = QPointer<QMenu>(&submenu),
                            provider = QPointer<SnapshotToolbarMenuProvider>(this)] {
        std::vector<Entry> entries = list();
        if (entries.empty()) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [entries = std::move(entries), addItem, target, provider] {
                // A later opening dropped this submenu: nobody would see these items.
                if (!target || !provider) return;
                for (const Entry& entry : entries) addItem(*target, entry);
                target->menuAction()->setVisible(true);
            },
            Qt::QueuedConnection);
    });
}

void SnapshotToolbarMenuProvider::setupMenu()
{
    QMenu* menu = toolbarMenu();
    menu->setObjectName(QString::fromLatin1(menuIdentifier));
    menu->setAccessibleName(QCoreApplication::translate("SnapshotToolbarMenuProvider", "Snapshot Sources"));
    connect(menu, &QMenu::aboutToShow, this, [this] { buildMenu(*toolbarMenu()); });
}

void SnapshotToolbarMenuProvider::primaryAction()
{
    sendAction(QStringLiteral("selectPartOnScreen:"), this);
}

void SnapshotToolbarMenuProvider::buildMenu(QMenu& menu)
{
    menu.clear();
    submenus_.clear();
    if (sources_.checkScreenCapturePermission) sources_.checkScreenCapturePermission();

    addScreens(menu);
    addWindows(menu);

    QMenu& devices = addHiddenGroup(menu, QStringLiteral("Devices"));
    fill<std::string>(devices, sources_.captureDeviceNames, [this](QMenu& submenu, const std::string& name) {
        addSourceItem(submenu, sourceMenuTitle(name), QStringLiteral("snapshotFromDevice:"));
    });
    QMenu& simulators = addHiddenGroup(menu, QStringLiteral("Simulator Devices"));
    fill<wren::SimulatorDevice>(simulators, sources_.simulatorDevices,
                                [this](QMenu& submenu, const wren::SimulatorDevice& device) {
                                    addSourceItem(submenu, sourceMenuTitle(device.name),
                                                  QStringLiteral("snapshotFromSimulatorDevice:"),
                                                  QString::fromStdString(device.id));
                                });
    QMenu& android = addHiddenGroup(menu, QStringLiteral("Android Devices"));
    if (sources_.androidDevices) {
        // The user's SDK folder as it is now, read here on the GUI thread.
        auto listAndroid = [list = sources_.androidDevices, env = androidEnvironment()] { return list(env); };
        fill<wren::AndroidDevice>(android, listAndroid, [this](QMenu& submenu, const wren::AndroidDevice& device) {
            addSourceItem(submenu, sourceMenuTitle(device.model), QStringLiteral("snapshotFromAndroidDevice:"),
                          QString::fromStdString(device.id));
        });
    }

    menu.addSeparator();
    addSourceItem(menu, QStringLiteral("Record…"), QStringLiteral("newRecord:"));
    menu.addSeparator();
    addSourceItem(menu, QStringLiteral("From pasteboard"), QStringLiteral("fromPasteboard:"));
}

void SnapshotToolbarMenuProvider::addScreens(QMenu& menu)
{
    const std::vector<ScreenSource> screens = sources_.screens ? sources_.screens() : std::vector<ScreenSource>{};
    if (screens.empty()) return;
    QMenu& submenu = newSubmenu(QStringLiteral("Screens"));
    if (screens.size() >= 2) {
        addSourceItem(submenu, QCoreApplication::translate("SnapshotToolbarMenuProvider", "All"),
                      QStringLiteral("snapshotAllScreens:"));
        submenu.addSeparator();
    }
    for (const ScreenSource& screen : screens)
        addSourceItem(submenu, sourceMenuTitle(screen.name), QStringLiteral("snapshotFromScreen:"),
                      QVariant::fromValue(screen));
    menu.addMenu(&submenu);
}

void SnapshotToolbarMenuProvider::addWindows(QMenu& menu)
{
    const std::vector<WindowInfo> windows = sources_.onScreenWindows ? sources_.onScreenWindows() : std::vector<WindowInfo>{};
    if (windows.empty()) return;
    // Applications in the byte order of their names (capitals first), whatever the user's
    // locale; each one's windows in the order of the list, front first.
    std::map<std::string, std::vector<const WindowInfo*>> applications;
    for (const WindowInfo& window : windows) applications[window.processName].push_back(&window);

    QMenu& submenu = newSubmenu(QStringLiteral("Windows"));
    for (const auto& [application, owned] : applications) {
        // Titles and class names are whatever the windows' programs set.
        QMenu& applicationMenu = newSubmenu(windowMenuTitle(application));
        for (const WindowInfo* window : owned)
            addSourceItem(applicationMenu, windowMenuTitle(window->windowName), QStringLiteral("snapshotFromWindow:"),
                          QVariant::fromValue(window->windowId));
        submenu.addMenu(&applicationMenu);
    }
    menu.addMenu(&submenu);
}

QMenu& SnapshotToolbarMenuProvider::addHiddenGroup(QMenu& menu, const QString& title)
{
    QMenu& submenu = newSubmenu(title);
    menu.addMenu(&submenu)->setVisible(false);
    return submenu;
}

QMenu& SnapshotToolbarMenuProvider::newSubmenu(const QString& title)
{
    submenus_.push_back(std::make_unique<QMenu>(title));
    return *submenus_.back();
}

QAction* SnapshotToolbarMenuProvider::addSourceItem(QMenu& menu, const QString& title, const QString& action,
                                                    const QVariant& data)
{
    QAction* item = menu.addAction(title);
    item->setData(data);
    setActionOf(*item, action);
    connect(item, &QAction::triggered, this, [this, item, action] { sendAction(action, item); });
    return item;
}

} // namespace corvane
