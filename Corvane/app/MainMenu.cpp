/*
 * Builds the application's menu tree, finds items in it by number, and lends its top-level items
 * to a window's menu bar. make() stores the numbers as dynamic properties on the actions, so
 * itemWithTag() can reach an item later without a kept pointer. Whoever holds the result of make()
 * owns the tree: a bar filled by install() shows the same actions without owning them.
 */
#include "Corvane/app/MainMenu.h"

#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/CorvaneApp.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace corvane::MainMenu {
namespace {

constexpr const char* tagProperty = "tag";

QMenu* addSubmenu(QMenu& mainMenu, const QString& title)
{
    // The parent makes the submenu go with the main menu, since addMenu() takes no ownership.
    auto* submenu = new QMenu(title, &mainMenu);
    mainMenu.addMenu(submenu);
    return submenu;
}

void setTag(QAction& item, int tag)
{
    item.setProperty(tagProperty, tag);
}

} // namespace

std::unique_ptr<QMenu> make(CorvaneApp& application)
{
    auto mainMenu = std::make_unique<QMenu>();
    AppDelegate& delegate = application.appDelegate();

    QMenu* applicationMenu = addSubmenu(*mainMenu, QObject::tr("Corvane"));
    QAction* preferences =
        applicationMenu->addAction(QObject::tr("Preferences…"), &application, &CorvaneApp::showPreferencesWindow);
    preferences->setShortcut(QKeySequence::Preferences);
    preferences->setMenuRole(QAction::PreferencesRole);
    setTag(*applicationMenu->addAction(QObject::tr("Check for Updates…")), checkForUpdatesItemTag);
    applicationMenu->addSeparator();
    QAction* quit = applicationMenu->addAction(QObject::tr("Quit Corvane"), &application, [&application] {
        // The delegate is asked first; if it answers false, the program keeps running.
        if (application.appDelegate().applicationShouldTerminate()) QCoreApplication::quit();
    });
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    // Tools for the application's developers; shipped hidden.
    setTag(*addSubmenu(*mainMenu, QObject::tr("Debug"))->menuAction(), hiddenItemTag);

    QMenu* windowMenu = addSubmenu(*mainMenu, QObject::tr("Window"));
    QAction* showMainWindow =
        windowMenu->addAction(QObject::tr("Show Main Window"), &delegate, &AppDelegate::showMainWindowAction);
    // The item's state is worked out afresh each time the menu opens, so nothing has to update it
    // in between.
    QObject::connect(windowMenu, &QMenu::aboutToShow, &delegate,
                     [&delegate, showMainWindow] { showMainWindow->setEnabled(delegate.validateMenuItem(showMainWindow)); });

    QMenu* helpMenu = addSubmenu(*mainMenu, QObject::tr("Help"));
    helpMenu->addAction(QObject::tr("Send feedback"), &application, &CorvaneApp::sendfeedbacks);
    helpMenu->addAction(QObject::tr("Acknowledgments"), &application, &CorvaneApp::showAcknowledgments);
    return mainMenu;
}

int tag(const QAction& item)
{
    // An item without the property yields an invalid QVariant, which toInt() turns into 0.
    return item.property(tagProperty).toInt();
}

QAction* itemWithTag(const QMenu& menu, int wanted)
{
    for (QAction* item : menu.actions())
        if (tag(*item) == wanted) return item;
    return nullptr;
}

void install(const QMenu& mainMenu, QMenuBar& bar)
{
    const QList<QAction*> items = mainMenu.actions();
    if (items.isEmpty()) return;
    const QList<QAction*> own = bar.actions();
    // With a null position insertAction() appends, which covers an empty bar. A bar holding Edit
    // and View becomes Corvane, Edit, View, Debug, Window, Help.
    bar.insertAction(own.isEmpty() ? nullptr : own.first(), items.first());
    bar.addActions(items.mid(1));
}

} // namespace corvane::MainMenu
