#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QToolBar;

namespace corvane {

class MainWindowController;

// The identifiers of the main toolbar's entries; "space" and "flexibleSpace" are the gaps.
namespace ToolbarItem {
inline const QString space = QStringLiteral("space");
inline const QString flexibleSpace = QStringLiteral("flexibleSpace");
} // namespace ToolbarItem

// The entries the toolbar shows, left to right, and those it allows.
QStringList toolbarDefaultItemIdentifiers();
QStringList toolbarAllowedItemIdentifiers();

// A new entry for the identifier at the end of the toolbar, its action named after the identifier;
// none for an unknown identifier. Menu providers are read from the editor now: an entry made
// without its provider keeps its action and has no menu.
QAction* addToolbarItem(QToolBar& toolbar, const QString& identifier, MainWindowController& controller);

// The toolbar "main": icons only, fixed, with the default entries.
QToolBar* makeMainWindowToolbar(MainWindowController& controller);

} // namespace corvane
