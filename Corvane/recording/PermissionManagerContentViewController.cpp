/*
 * Lays out the permission list above a row of controls, and ties those controls to the list and to
 * the dialog around it. Permissions come in through setPermissions(), which hands them to the
 * embedded list and has it rebuild. Close, quit and a forced quit notice all go through
 * closeWindow(), which ends whatever dialog holds this widget. The content never reads its own
 * check box; the window does so once it is done.
 */
#include "Corvane/recording/PermissionManagerContentViewController.h"

#include "Corvane/recording/PermissionManagerViewController.h"
#include "Corvane/services/NotificationNames.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

QString contentText(const char* text)
{
    return QCoreApplication::translate("PermissionManagerContentViewController", text);
}

void quitTheApplication()
{
    QCoreApplication::quit();
}

QPushButton* makeContentButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. Turning this off leaves Enter to the close button, the one default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Members are initialised in the order the header declares them, so containerView has to stay
// declared before permissionsViewController, which takes it as its parent.
PermissionManagerContentViewController::PermissionManagerContentViewController(PermissionManager& manager,
                                                                               QWidget* parent, QuitApplication quit)
    : QWidget(parent),
      dontShowAgainCheckBox(new QCheckBox(contentText("Do not show again"), this)),
      containerView(new QWidget(this)),
      refreshButton(makeContentButton(contentText("Refresh"), this)),
      closeButton(makeContentButton(contentText("Close"), this)),
      quitButton(makeContentButton(contentText("Quit"), this)),
      permissionsViewController(new PermissionManagerViewController(manager, containerView)),
      quit_(quit ? std::move(quit) : QuitApplication(quitTheApplication))
{
    dontShowAgainCheckBox->setAccessibleName(dontShowAgainCheckBox->text());
    closeButton->setDefault(true);
    connect(dontShowAgainCheckBox, &QCheckBox::toggled, this, &PermissionManagerContentViewController::dontShowAgain);
    connect(refreshButton, &QPushButton::clicked, this, &PermissionManagerContentViewController::refresh);
    connect(closeButton, &QPushButton::clicked, this, &PermissionManagerContentViewController::closeWindow);
    connect(quitButton, &QPushButton::clicked, this, &PermissionManagerContentViewController::quitApplication);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dontShowAgainCheckBox);
    buttons->addStretch();
    buttons->addWidget(refreshButton);
    buttons->addWidget(quitButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(containerView);
    layout->addLayout(buttons);
    embedPermissionsView();

    // The weak pointer turns null when the widget is destroyed, so a notice that arrives late does
    // nothing.
    QPointer<PermissionManagerContentViewController> controller(this);
    // Ending the dialog lets a modal showing leave its exec() loop and return to its caller.
    notificationsObserver.observe(std::string(NotificationName::forceApplicationQuit),
                                  [controller](const wren::Notification&) {
                                      if (controller) controller->closeWindow();
                                  });
}

void PermissionManagerContentViewController::setPermissions(const std::vector<PermissionManager::Permission>& list)
{
    permissions = list;
    if (!permissionsViewController) return;
    permissionsViewController->permissions = list;
    permissionsViewController->reload();
}

void PermissionManagerContentViewController::embedPermissionsView()
{
    // A container that already has a layout is left alone, so calling this again does not embed
    // the list twice.
    if (!permissionsViewController || containerView->layout()) return;
    auto* pin = new QVBoxLayout(containerView);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->addWidget(permissionsViewController);
}

// Does nothing when the enclosing window is not a dialog, as when the widget is used on its own.
void PermissionManagerContentViewController::closeWindow()
{
    // The modal window and the sheet end alike: the window's own loop or its finished handler
    // takes it from there.
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(1);
}

void PermissionManagerContentViewController::refresh()
{
    if (permissionsViewController) permissionsViewController->refresh();
}

void PermissionManagerContentViewController::quitApplication()
{
    closeWindow();
    // Queued on the application: a modal window's controller is gone by the time it runs.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return quit_();
    // The lambda carries a copy of the quit function instead of reaching for the member, because
    // this object may no longer exist when it runs.
    QMetaObject::invokeMethod(application, [quit = quit_] { quit(); }, Qt::QueuedConnection);
}

} // namespace corvane
