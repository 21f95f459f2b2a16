#include "Corvane/recording/PermissionManagerWindowController.h"

#include "Corvane/recording/PermissionManagerContentViewController.h"
#include "Corvane/services/TipsAlert.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace corvane {

PermissionManagerWindowController::PermissionManagerWindowController(PermissionManager& manager,
                                                                     QWidget* presentingWindow,
                                                                     std::function<void()> quitApplication)
    : QDialog(presentingWindow), content_(new PermissionManagerContentViewController(manager, this, std::move(quitApplication)))
{
    setWindowTitle(QCoreApplication::translate("PermissionManagerWindowController", "Permissions"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content_->setMinimumWidth(560);
}

void PermissionManagerWindowController::show(const std::vector<PermissionManager::Permission>& permissions,
                                             QWidget* presentingWindow, PermissionManager& manager,
                                             std::function<void()> quitApplication)
{
    if (permissions.empty()) return;
    if (!TipsAlert::shouldPresent(QString::fromLatin1(tipIdentifier))) return;

    if (presentingWindow) {
        // The sheet outlives this call: the presenting window owns it until it is done, and the
        // box is read then, so that a tick made in the sheet counts.
        auto* sheet = new PermissionManagerWindowController(manager, presentingWindow->window(), std::move(quitApplication));
        sheet->contentViewController()->setPermissions(permissions);
        connect(sheet, &QDialog::finished, sheet, [sheet] {
            sheet->recordDontShowAgain();
            sheet->deleteLater();
        });
        sheet->open();
        return;
    }
    // Every ending ends exec(): close and quit with done(1), the close box and Escape with reject().
    PermissionManagerWindowController window(manager, nullptr, std::move(quitApplication));
    window.contentViewController()->setPermissions(permissions);
    window.exec();
    window.hide();
    window.recordDontShowAgain();
}

void PermissionManagerWindowController::recordDontShowAgain() const
{
    if (content_->dontShowAgainCheckBox->isChecked()) TipsAlert::doNotPresentAgain(QString::fromLatin1(tipIdentifier));
}

} // namespace corvane
