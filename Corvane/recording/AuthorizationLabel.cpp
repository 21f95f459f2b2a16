/*
 * Shows a permission status as a coloured badge, taking word and colours from the one status
 * field. Changing that field alone alters nothing on screen until update() runs.
 */
#include "Corvane/recording/AuthorizationLabel.h"

#include "commons/color/ColorShades.h"

namespace corvane {

AuthorizationLabel::AuthorizationLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setContentsMargins(6, 1, 6, 1);
    // Shows the initial status at once, so a new label is never blank.
    update();
}

void AuthorizationLabel::update()
{
    setText(PermissionManager::statusText(status));
    setAccessibleName(text());
    setStyleSheet(QStringLiteral("QLabel { color: white; background-color: %1; border: 1px solid %2; border-radius: 3px; }")
                      .arg(backgroundColor(status).name(), borderColor(status).name()));
    updateGeometry();
    // The qualified name asks Qt for a repaint; a bare update() would call this method again
    // without end.
    QLabel::update();
}

QColor AuthorizationLabel::backgroundColor(PermissionManager::AuthorizationStatus status)
{
    // The desktop's usual green and red of success and failure.
    return status == PermissionManager::AuthorizationStatus::authorized ? QColor(52, 199, 89) : QColor(255, 59, 48);
}

QColor AuthorizationLabel::borderColor(PermissionManager::AuthorizationStatus status)
{
    // Derived from the background, so a changed colour there carries over to the border.
    return wren::darker(backgroundColor(status), 0.2);
}

} // namespace corvane
