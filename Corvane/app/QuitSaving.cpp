/*
 * Decides whether the application may quit. The editor saves first, and the user is asked only if
 * some documents stay unsaved; true lets the quit go on.
 */
#include "Corvane/app/QuitSaving.h"

#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/ModalAlert.h"

#include <QCoreApplication>

namespace corvane {

bool saveBeforeQuitOrAsk(MainViewController& editor)
{
    const auto unsaved = editor.saveBeforeQuit();
    if (unsaved.empty()) return true;
    const QString message =
        unsaved.size() == 1
            ? QCoreApplication::translate("Corvane", "Your changes to a document could not be saved.")
            : QCoreApplication::translate("Corvane", "Your changes to %1 documents could not be saved.")
                  .arg(unsaved.size());
    // With several failures only the first is explained, by its failure reason or else its
    // description. Three unsaved documents give a message counting 3 and one reason.
    QString informative = QString::fromStdString(
        errorFailureReason(unsaved.front().error).value_or(errorDescription(unsaved.front().error)));
    informative += QLatin1Char(' ') + QCoreApplication::translate("Corvane", "If you quit now, they are lost.");
    const int answer = showModalAlert(AlertStyle::warning, message, informative,
                                      {QCoreApplication::translate("Corvane", "Cancel"),
                                       QCoreApplication::translate("Corvane", "Quit Anyway")});
    // "Quit Anyway" must stay second in the list above; any other answer stops the quit.
    return answer == ModalResponse::secondButton;
}

} // namespace corvane
