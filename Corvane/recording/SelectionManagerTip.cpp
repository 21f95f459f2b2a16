#include "Corvane/recording/SelectionManagerTip.h"

#include <QCoreApplication>

namespace corvane {

TipsAlert::Tip selectionManagerTip()
{
    // One line per key, in the order the picker's keys are met: the purpose, the comments,
    // precise mode, whole screens, and the way out.
    TipsAlert::Tip tip;
    tip.identifier = QStringLiteral("SelectionManagerTips");
    tip.messageText = QCoreApplication::translate("MainViewController", "Usefull shotcuts");
    tip.informativeText = QCoreApplication::translate("MainViewController",
                                                      "Hold Alt to record\n"
                                                      "Hold Shift to record audio & webcam\n"
                                                      "Hit Ctrl (Control) to toggle precise selection\n"
                                                      "Hold Super to pick whole screens only\n"
                                                      "Esc (Escape) to cancel");
    return tip;
}

} // namespace corvane
