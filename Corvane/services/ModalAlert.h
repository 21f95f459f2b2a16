#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;

namespace corvane {

// What a modal alert answers: the first button gives 1000, the second 1001, and so on.
namespace ModalResponse {
inline constexpr int firstButton = 1000;
inline constexpr int secondButton = 1001;
inline constexpr int thirdButton = 1002;
} // namespace ModalResponse

enum class AlertStyle { warning, informational, critical };

// Brings the application's window to the front and asks with an application-modal alert.
// The titles are shown as given, in order (the callers translate them); without titles the alert
// has one "OK" button. Gives the response of the button pressed. Main thread only.
int showModalAlert(AlertStyle style, const QString& message, const QString& informative, const QStringList& buttons);

// Adds the buttons, in order, to a box that has none, runs it modally and gives the response of
// the button pressed. The first button is the default; one titled "Cancel" answers Escape.
int runModalAlert(QMessageBox& box, const QStringList& buttons);

} // namespace corvane
