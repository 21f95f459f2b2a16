/*
 * Answers accessibility queries for pop-up buttons. Once install has registered the factory, Qt
 * calls it with an object and a class name, and it wraps a matching object in this interface.
 * Text, children and actions are then read live from the combo box, so nothing here has to be kept
 * in step with it.
 */
#include "Corvane/controls/PopUpButtonAccessible.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QLineEdit>

namespace corvane {
namespace {

QAccessibleInterface* popUpButtonAccessible(const QString& className, QObject* object)
{
    auto* popUp = qobject_cast<QComboBox*>(object);
    // Null leaves the object to Qt's other factories, so plain combo boxes keep their usual
    // interface.
    if (!popUp || className != QLatin1String("corvane::PopUpButton")) return nullptr;
    return new PopUpButtonAccessible(popUp);
}

} // namespace

PopUpButtonAccessible::PopUpButtonAccessible(QComboBox* popUp) : QAccessibleWidget(popUp, QAccessible::ComboBox) {}

void PopUpButtonAccessible::install()
{
    // A static local is initialised once, so later pop-ups pass through without registering again.
    static const bool installed = [] {
        QAccessible::installFactory(popUpButtonAccessible);
        return true;
    }();
    (void)installed;
}

QComboBox* PopUpButtonAccessible::popUp() const
{
    // The cast holds because the constructor accepts only a QComboBox.
    return static_cast<QComboBox*>(widget());
}

QString PopUpButtonAccessible::text(QAccessible::Text t) const
{
    // An editable box is read from its editor, since typed text need not be the current item.
    const QString current = popUp()->isEditable() ? popUp()->lineEdit()->text() : popUp()->currentText();
    switch (t) {
    case QAccessible::Name: {
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? current : name;
    }
    case QAccessible::Value: return current;
    case QAccessible::Accelerator: return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    default: return QAccessibleWidget::text(t);
    }
}

// The list of items, and the editor of an editable pop-up.
int PopUpButtonAccessible::childCount() const
{
    // This count and the indexes in child and indexOfChild must agree: 0 is the list, 1 the
    // editor, which exists only while the box is editable.
    return popUp()->isEditable() ? 2 : 1;
}

QAccessibleInterface* PopUpButtonAccessible::child(int index) const
{
    if (index == 0) return QAccessible::queryAccessibleInterface(popUp()->view());
    if (index == 1 && popUp()->isEditable()) return QAccessible::queryAccessibleInterface(popUp()->lineEdit());
    return nullptr;
}

int PopUpButtonAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) return -1;
    if (child->object() == popUp()->view()) return 0;
    if (popUp()->isEditable() && child->object() == popUp()->lineEdit()) return 1;
    return -1;
}

QAccessibleInterface* PopUpButtonAccessible::childAt(int x, int y) const
{
    if (!popUp()->isEditable()) return nullptr;
    // The point arrives in screen coordinates and is mapped into the editor before the test;
    // elsewhere on the box no child is reported.
    const QPoint local = popUp()->lineEdit()->mapFromGlobal(QPoint(x, y));
    return popUp()->lineEdit()->rect().contains(local) ? child(1) : nullptr;
}

QStringList PopUpButtonAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

QString PopUpButtonAccessible::localizedActionDescription(const QString& actionName) const
{
    // Translated in QComboBox's context, where Qt's own translations keep this text.
    if (actionName == showMenuAction() || actionName == pressAction()) return QComboBox::tr("Open the combo box selection popup");
    return {};
}

void PopUpButtonAccessible::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction()) return;
    // Both actions toggle: a second call closes an open list.
    if (popUp()->view()->isVisible()) popUp()->hidePopup();
    else popUp()->showPopup();
}

QStringList PopUpButtonAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}

} // namespace corvane
