/*
 * Builds two application-modal prompts on Qt dialogs and wraps each in a blocking call. The run
 * functions create the alert on the stack, let exec() run its event loop until the user ends it,
 * then read the outcome from the alert before it is destroyed. The text prompt is judged by the
 * dialog's result code, the confirmation by which button was clicked.
 */
#include "Corvane/panels/AlertPrompts.h"

#include "Corvane/panels/LocalizableEnum.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The label comes back without a parent; the layout it is put into hands it to the dialog, which
// then deletes it.
QLabel* makeInformationIcon()
{
    auto* icon = new QLabel;
    // The current style decides the size, so the icon matches the one in the platform's message
    // boxes.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

} // namespace

TextInputAlert::TextInputAlert(QWidget* parent, const QString& message, const QString& informative)
    : QDialog(parent),
      messageLabel(new QLabel(message)),
      informativeLabel(new QLabel(informative)),
      textField(new QLineEdit),
      okButton(new QPushButton(localized("OK"))),
      cancelButton(new QPushButton(localized("Cancel")))
{
    setWindowModality(Qt::ApplicationModal);
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    messageLabel->setWordWrap(true);
    informativeLabel->setWordWrap(true);
    informativeLabel->setVisible(!informative.isEmpty());
    textField->setFixedSize(200, 24);
    // No visible label is tied to the field, so assistive tools get the message as its name.
    textField->setAccessibleName(message);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    // Return pressed in the text field then triggers OK.
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* texts = new QVBoxLayout;
    texts->addWidget(messageLabel);
    texts->addWidget(informativeLabel);
    texts->addWidget(textField);
    auto* body = new QHBoxLayout;
    body->addWidget(makeInformationIcon(), 0, Qt::AlignTop);
    body->addLayout(texts, 1);
    auto* frame = new QVBoxLayout(this);
    frame->addLayout(body);
    frame->addWidget(buttons);
    textField->setFocus();
}

bool TextInputAlert::takeAnswer(QString& text) const
{
    // The result code stays Rejected until accept() runs, so an alert that never ran also answers
    // false and leaves the text untouched.
    if (result() != QDialog::Accepted) return false;
    text = textField->text();
    return true;
}

ConfirmationAlert::ConfirmationAlert(QWidget* parent, const QString& message, const QString& informative)
    : QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::NoButton, parent),
      okButton(addButton(localized("OK"), QMessageBox::AcceptRole)),
      cancelButton(addButton(localized("Cancel"), QMessageBox::RejectRole))
{
    setWindowModality(Qt::ApplicationModal);
    setInformativeText(informative);
    setDefaultButton(okButton);
    setEscapeButton(cancelButton);
}

bool ConfirmationAlert::isConfirmed() const
{
    // The button itself is compared because exec() gives no standard button code for buttons added
    // by text and role. Before any click clickedButton() is null, which counts as not confirmed.
    return clickedButton() == okButton;
}

bool runTextInput(QWidget* parent, const QString& message, const QString& informative, QString& text)
{
    TextInputAlert alert(parent, message, informative);
    alert.exec();
    return alert.takeAnswer(text);
}

bool runConfirmation(QWidget* parent, const QString& message, const QString& informative)
{
    ConfirmationAlert alert(parent, message, informative);
    alert.exec();
    return alert.isConfirmed();
}

} // namespace corvane
