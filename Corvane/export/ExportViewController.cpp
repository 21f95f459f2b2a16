/*
 * Builds a dialog of a label, a progress bar and a Cancel button, and sends each way of dismissing
 * it to one callback. The button and reject() both end in cancelExport, which leaves the dialog
 * open. The busy state has no field of its own: it is read from the bar's range.
 */
#include "Corvane/export/ExportViewController.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

ExportViewController::ExportViewController(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), progcessView_(new QProgressBar(this)),
      cancelButton_(new QPushButton(tr("Cancel"), this))
{
    setAccessibleName(tr("Export"));
    label_->setAccessibleName(tr("Exported file"));
    progcessView_->setAccessibleName(tr("Export progress"));
    progcessView_->setTextVisible(false);
    progcessView_->setMinimumWidth(320);
    cancelButton_->setAccessibleName(tr("Cancel"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise cancel the export.
    cancelButton_->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(progcessView_);
    layout->addWidget(cancelButton_, 0, Qt::AlignRight);
    connect(cancelButton_, &QPushButton::clicked, this, &ExportViewController::cancelExport);

    // From 0 to 100 at 0, busy until the manager's first progress tick.
    progcessView_->setRange(0, 100);
    progcessView_->setValue(0);
    setIndeterminate(true);
}

bool ExportViewController::isIndeterminate() const
{
    return progcessView_->minimum() == 0 && progcessView_->maximum() == 0;
}

void ExportViewController::setIndeterminate(bool indeterminate)
{
    // A range of 0 to 0 is the bar's busy state.
    progcessView_->setRange(0, indeterminate ? 0 : 100);
}

void ExportViewController::cancelExport()
{
    if (cancelHandler) cancelHandler(*this);
}

void ExportViewController::reject()
{
    // QDialog::reject() is left out because it would hide the dialog. QDialog's close event also
    // calls reject(), so close() cancels too; accept(), done() or hide() takes the dialog down.
    cancelExport();
}

} // namespace corvane
