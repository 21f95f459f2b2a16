#pragma once

#include <QAccessibleWidget>
#include <QComboBox>

namespace corvane {

// What assistive technology reads of a pop-up button: a combo box named by its accessible name
// (its row's label), its current item as its value. Qt's own combo box is named by its current
// item on Linux, so a screen reader would say "Gradient" where the row says "Type". A pop-up
// without an accessible name is still named by its current item. Its list and its actions are
// those of Qt's combo box.
class PopUpButtonAccessible : public QAccessibleWidget {
public:
    explicit PopUpButtonAccessible(QComboBox* popUp);

    // Makes every PopUpButton answer through this interface; done once, by the first pop-up made.
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& actionName) const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QComboBox* popUp() const;
};

} // namespace corvane
