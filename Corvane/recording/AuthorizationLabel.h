#pragma once

#include "Corvane/recording/PermissionManager.h"

#include <QLabel>

namespace corvane {

// A permission's status word, white on green when authorized and on red otherwise.
class AuthorizationLabel : public QLabel {
    Q_OBJECT
public:
    explicit AuthorizationLabel(QWidget* parent = nullptr);

    PermissionManager::AuthorizationStatus status = PermissionManager::AuthorizationStatus::notDetermined;

    // Shows `status`; the owner calls it after setting it.
    void update();
    using QLabel::update;

    static QColor backgroundColor(PermissionManager::AuthorizationStatus status);
    // The background made darker by 0.2.
    static QColor borderColor(PermissionManager::AuthorizationStatus status);
};

} // namespace corvane
