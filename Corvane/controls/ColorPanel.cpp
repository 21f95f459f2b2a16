/*
 * Keeps one lazily created colour dialog and one stored signal connection that forwards its colour
 * changes. Setting a target drops the stored connection first, so an earlier target's action no
 * longer runs.
 */
#include "Corvane/controls/ColorPanel.h"

namespace corvane {

namespace {

QMetaObject::Connection& targetConnection()
{
    static QMetaObject::Connection connection;
    return connection;
}

} // namespace

QColorDialog& ColorPanel::shared()
{
    static QColorDialog* panel = [] {
        auto* dialog = new QColorDialog;
        dialog->setOption(QColorDialog::NoButtons);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        dialog->setModal(false);
        return dialog;
    }();
    return *panel;
}

void ColorPanel::setTarget(QObject* context, std::function<void(QColorDialog& panel)> action)
{
    QColorDialog& panel = shared();
    // On the first call the stored connection is still empty, and disconnecting it does nothing.
    QObject::disconnect(targetConnection());
    if (!action) return;
    targetConnection() = QObject::connect(&panel, &QColorDialog::currentColorChanged, context,
                                          [&panel, action = std::move(action)](const QColor&) { action(panel); });
}

} // namespace corvane
