#pragma once

#include "Corvane/services/ModalAlert.h"

#include <QString>
#include <QStringList>

namespace corvane {

// Tips that the user can silence with "Do not present again". What was silenced is kept in the
// user default "TipsAlerts", a map from tip identifier to a bool: false means "do not present".
class TipsAlert {
public:
    TipsAlert() = delete;

    struct Tip {
        QString identifier;
        QString messageText;     // already translated by the caller
        QString informativeText; // already translated by the caller
        QStringList buttons;     // untranslated titles, in order; empty gives one "OK" button
        int defaultResponse = ModalResponse::firstButton; // the answer once the tip is silenced
    };

    static constexpr const char* defaultsKey = "TipsAlerts";

    // True unless the tip was silenced. A memory that is not a map of bools counts as empty.
    static bool shouldPresent(const QString& identifier);
    // Silences the tip; a memory that is not a map of bools is replaced.
    static void doNotPresentAgain(const QString& identifier);
    // Shows the tip modally with its translated buttons and the "Do not present again" box, and
    // gives the response; a silenced tip gives its default response without showing anything.
    static int runModal(const Tip& tip);
};

} // namespace corvane
