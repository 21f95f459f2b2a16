#pragma once

#include "Corvane/recording/PermissionManager.h"
#include "Corvane/services/NotificationsObserver.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace corvane {

class PermissionCollectionViewItem;

// The list of the permissions that an action needs under its title, one row each, rebuilt with
// freshly read statuses on every reload and whenever a permission changes.
class PermissionManagerViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* objectNameInWindow = "embededPermissionViewController";
    static constexpr int rowHeight = 120;

    explicit PermissionManagerViewController(PermissionManager& manager, QWidget* parent = nullptr);

    QLabel* titleLabel;
    QWidget* collectionView;
    // The list's height: one row each, or one row's height when empty.
    int heightContraint = rowHeight;
    std::vector<PermissionManager::Permission> permissions;

    // The title and the rows for `permissions`.
    void reload();
    // Rebuilds the rows with freshly read statuses.
    void refresh();
    void reloadData();

    int numberOfItems() const { return static_cast<int>(items_.size()); }
    PermissionCollectionViewItem* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

private:
    void setupCollectionView();
    void observePermissionChanges();
    PermissionCollectionViewItem* makeItem(int index);

    PermissionManager& manager_;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<PermissionCollectionViewItem*> items_;
    NotificationsObserver notificationsObserver;
};

} // namespace corvane
