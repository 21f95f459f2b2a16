/*
 * Offers the export commands of a toolbar button as a menu that is rebuilt on each opening.
 * setupMenu names the menu and connects its aboutToShow signal to buildMenu, which adds items
 * through addCommand. Both the button's own click and the items end in sendAction with an action
 * string.
 */
#include "Corvane/export/ExportToolbarMenuProvider.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace corvane {

ExportToolbarMenuProvider::ExportToolbarMenuProvider(std::function<bool()> showsMovie)
    : showsMovie_(std::move(showsMovie))
{
}

void ExportToolbarMenuProvider::setupMenu()
{
    toolbarMenu()->setObjectName(QString::fromLatin1(menuIdentifier));
    // Empty until it first opens.
    connect(toolbarMenu(), &QMenu::aboutToShow, this, [this] { buildMenu(*toolbarMenu()); });
}

void ExportToolbarMenuProvider::primaryAction() { sendAction(QStringLiteral("exportToFile:"), this); }

void ExportToolbarMenuProvider::buildMenu(QMenu& menu)
{
    menu.clear();
    // An empty std::function throws when called, so showsMovie_ is tested before it is asked.
    if (mainViewController && showsMovie_ && showsMovie_())
        addCommand(menu, QCoreApplication::translate("Localizable", "Export to file\u2026"), QStringLiteral("exportToFile:"));
    QAction* copy = addCommand(menu, QCoreApplication::translate("Localizable", "Copy to pasteboard"),
                               QStringLiteral("toPasteboard:"));
    // Shown in the menu only: the Edit menu's Copy owns the key.
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetShortcut);
}

QAction* ExportToolbarMenuProvider::addCommand(QMenu& menu, const QString& title, const QString& action)
{
    QAction* item = menu.addAction(title);
    setActionOf(*item, action);
    // menu.clear() deletes the previous items and their connections with them, so the captured
    // item lives as long as its handler.
    connect(item, &QAction::triggered, this, [this, item, action] { sendAction(action, item); });
    return item;
}

} // namespace corvane
