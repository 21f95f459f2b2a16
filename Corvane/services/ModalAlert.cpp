/*
 * Asks the user a question in a modal QMessageBox and answers with a number that tells which
 * button was pressed. showModalAlert finds a window to stand over, brings it forward and builds
 * the box; runModalAlert adds the buttons, blocks in exec() and turns the pressed button's place
 * in the list into the response.
 */
#include "Corvane/services/ModalAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace corvane {
namespace {

QMessageBox::Icon iconOfStyle(AlertStyle style)
{
    switch (style) {
    case AlertStyle::warning: return QMessageBox::Warning;
    case AlertStyle::informational: return QMessageBox::Information;
    case AlertStyle::critical: return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

// The window the alert should come up over: the active one, else the first visible main window.
QWidget* applicationWindow()
{
    if (auto* active = QApplication::activeWindow()) return active;
    for (auto* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && !(widget->windowFlags() & Qt::ToolTip)) return widget;
    return nullptr;
}

} // namespace

int runModalAlert(QMessageBox& box, const QStringList& buttons)
{
    QList<QPushButton*> added;
    for (const QString& title : buttons) {
        auto* button = box.addButton(title, QMessageBox::AcceptRole);
        // Titles arrive already translated, so both the English word and its translation are
        // recognised.
        if (title == "Cancel" || title == QCoreApplication::translate("Corvane", "Cancel")) box.setEscapeButton(button);
        added << button;
    }
    if (!added.isEmpty()) box.setDefaultButton(added.front());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The second button has index 1 and gives 1001. A null or foreign clickedButton() gives -1,
    // which the maximum below raises to 0, hence 1000.
    const auto index = added.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // Closed without a button (the window's close box): the default button's answer.
    return ModalResponse::firstButton + std::max<qsizetype>(index, 0);
}

int showModalAlert(AlertStyle style, const QString& message, const QString& informative, const QStringList& buttons)
{
    QWidget* window = applicationWindow();
    if (window) {
        window->raise();
        window->activateWindow();
    }
    QMessageBox box(iconOfStyle(style), QString(), message, QMessageBox::NoButton, window);
    box.setInformativeText(informative);
    return runModalAlert(box, buttons.isEmpty() ? QStringList{"OK"} : buttons);
}

} // namespace corvane
