/*
 * Shows a title and one fixed-height row for each permission, with the button that fits its
 * status. The caller sets the public permission list and then calls reload(); refresh() and the
 * change notification only rebuild the rows. A click on a row's button goes to the manager, and
 * the notification that may follow brings control back to reloadData(), which reads every status
 * anew. Rows are replaced, not updated, so pointers to them do not last beyond a rebuild.
 */
#include "Corvane/recording/PermissionManagerViewController.h"

#include "Corvane/recording/AuthorizationLabel.h"
#include "Corvane/recording/PermissionCollectionViewItem.h"
#include "Corvane/services/Localized.h"
#include "Corvane/services/NotificationNames.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

using Permission = PermissionManager::Permission;
using AuthorizationStatus = PermissionManager::AuthorizationStatus;

} // namespace

PermissionManagerViewController::PermissionManagerViewController(PermissionManager& manager, QWidget* parent)
    : QWidget(parent), titleLabel(new QLabel(this)), collectionView(new QWidget(this)), manager_(manager)
{
    setObjectName(QString::fromLatin1(objectNameInWindow));
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    // Scales from the widget's own font, so a 10 point font gives a 13 point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleLabel->setFont(titleFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleLabel);
    layout->addWidget(collectionView);
    // The order matters: reload() adds rows to the layout made here, and notifications are
    // observed last, when a rebuild has all it needs. The list is still empty at this point, so
    // the first reload makes no rows.
    setupCollectionView();
    reload();
    observePermissionChanges();
}

void PermissionManagerViewController::setupCollectionView()
{
    collectionView->setAccessibleName(localized("Permissions"));
    rowsLayout_ = new QVBoxLayout(collectionView);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsLayout_->setAlignment(Qt::AlignTop);
}

void PermissionManagerViewController::reload()
{
    // An empty list gets the singular title too.
    titleLabel->setText(permissions.size() < 2 ? localized("Corvane needs this permission")
                                               : localized("Corvane needs these permissions"));
    reloadData();
    // Three permissions give 360 pixels, and none or one gives 120. The product matches the rows
    // only because makeItem() fixes each at rowHeight and the layout has no spacing or margins.
    heightContraint = rowHeight * std::max<int>(1, static_cast<int>(permissions.size()));
    collectionView->setFixedHeight(heightContraint);
}

void PermissionManagerViewController::refresh()
{
    // The title and height depend only on the number of permissions, so they can stay as they are.
    reloadData();
}

void PermissionManagerViewController::reloadData()
{
    // Later: a row may be rebuilt from inside its own button's click.
    for (PermissionCollectionViewItem* item : items_) {
        rowsLayout_->removeWidget(item);
        // Deletion waits for the event loop and the old row remains a child of collectionView
        // until then, so it is hidden to keep it from showing among the new rows.
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    for (int index = 0; index < static_cast<int>(permissions.size()); ++index) {
        PermissionCollectionViewItem* item = makeItem(index);
        rowsLayout_->addWidget(item);
        items_.push_back(item);
    }
}

void PermissionManagerViewController::observePermissionChanges()
{
    // Widgets are touched on their own thread only, whichever thread posts.
    QPointer<PermissionManagerViewController> controller(this);
    notificationsObserver.observe(std::string(NotificationName::permissionChangedNotification),
                                  [controller](const wren::Notification&) {
                                      // On the view's own thread the rebuild runs at once; from
                                      // another thread it is queued there. The inner check covers
                                      // a view destroyed while the call was waiting.
                                      QMetaObject::invokeMethod(
                                          controller.get(),
                                          [controller] {
                                              if (controller) controller->reloadData();
                                          },
                                          Qt::AutoConnection);
                                  });
}

// Builds a row and picks at most one button. An authorized permission gets none, a denied or
// restricted microphone gets the settings button, and an undetermined microphone or a denied
// screen capture gets the grant button. The index must lie within permissions, or at() throws.
PermissionCollectionViewItem* PermissionManagerViewController::makeItem(int index)
{
    auto* item = new PermissionCollectionViewItem(collectionView);
    item->setFixedHeight(rowHeight);
    const Permission permission = permissions.at(static_cast<std::size_t>(index));
    const AuthorizationStatus status = manager_.authorizationStatus(permission);
    item->permissionNameTextField->setText(PermissionManager::localizedName(permission));
    item->permissionStatusTextField->status = status;
    item->permissionStatusTextField->update();
    item->explainTextTextField->setText(PermissionManager::explanation(permission));
    item->grantButton->hide();
    item->openSystemSettingsButton->hide();
    if (status == AuthorizationStatus::authorized) return item;

    // The callbacks capture the manager and the permission but not this view, so they do not
    // depend on it. The manager has to outlive the rows.
    PermissionManager* manager = &manager_;
    const bool deviceAccess = permission == Permission::audioCapture || permission == Permission::videoCapture;
    if (deviceAccess && manager_.authorizationStatus(permission) != AuthorizationStatus::notDetermined) {
        item->openSystemSettingsButton->show();
        item->onOpenSystemSettings = [manager, permission] { manager->openSystemSettings(permission); };
        return item;
    }
    item->grantButton->show();
    item->onGrant = [manager, permission] { manager->request(permission); };
    return item;
}

} // namespace corvane
