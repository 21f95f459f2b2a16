#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace corvane {

class AuthorizationLabel;

// One row of the permissions list: the permission's name, status and explanation, and the
// button that helps to grant it, if any.
class PermissionCollectionViewItem : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* identifier = "PermisionItem";

    explicit PermissionCollectionViewItem(QWidget* parent = nullptr);

    QLabel* permissionNameTextField;
    AuthorizationLabel* permissionStatusTextField;
    QLabel* explainTextTextField;
    QPushButton* openSystemSettingsButton;
    QPushButton* grantButton;

    std::function<void()> onGrant;
    std::function<void()> onOpenSystemSettings;

    void grant();
    void openSystemSettings();
};

} // namespace corvane
