/*
 * Replaces Qt's accessible application with one whose children are Qt's own followed by the roots
 * of the visible pop-ups. The three overrides share that numbering, so they have to change
 * together. The pop-up list is rebuilt at each call, so an index holds only until a pop-up opens
 * or closes.
 */
#include "Corvane/app/AccessibleApplication.h"

#include <QGuiApplication>
#include <QWindow>

namespace corvane {
namespace {

QAccessibleInterface* applicationAccessible(const QString&, QObject* object)
{
    // Null for any other object lets Qt go on to its other factories.
    return object && object == QCoreApplication::instance() ? new AccessibleApplication : nullptr;
}

} // namespace

void AccessibleApplication::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(applicationAccessible);
        return true;
    }();
    (void)installed;
}

QList<QAccessibleInterface*> AccessibleApplication::popups()
{
    QList<QAccessibleInterface*> roots;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() == Qt::Popup && window->isVisible())
            if (QAccessibleInterface* root = window->accessibleRoot()) roots.append(root);
    return roots;
}

int AccessibleApplication::childCount() const { return QAccessibleApplication::childCount() + int(popups().size()); }

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const
{
    const int index = QAccessibleApplication::indexOfChild(child);
    if (index >= 0) return index;
    const int popup = int(popups().indexOf(const_cast<QAccessibleInterface*>(child)));
    return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
}

QAccessibleInterface* AccessibleApplication::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    if (index < windows) return QAccessibleApplication::child(index);
    const QList<QAccessibleInterface*> shown = popups();
    // With 2 windows and 1 pop-up, index 2 gives shown.at(0) and index 3 gives null.
    return index - windows < shown.size() ? shown.at(index - windows) : nullptr;
}

} // namespace corvane
