#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// The one-line text prompt: an informational alert with the message, the informative text, an
// empty 200x24 field that has the focus, then "OK" (the default) and "Cancel".
class TextInputAlert : public QDialog {
    Q_OBJECT

public:
    TextInputAlert(QWidget* parent, const QString& message, const QString& informative);

    QLabel* const messageLabel;
    QLabel* const informativeLabel;
    QLineEdit* const textField;
    QPushButton* const okButton;
    QPushButton* const cancelButton;

    // After the alert has run: on "OK" the text receives the field's (empty too) and the answer
    // is true; any other ending leaves the text alone and answers false.
    bool takeAnswer(QString& text) const;
};

// The OK or Cancel prompt: an informational alert with "OK" (the default) and "Cancel"; Escape
// and the window's close box answer "Cancel".
class ConfirmationAlert : public QMessageBox {
    Q_OBJECT

public:
    ConfirmationAlert(QWidget* parent, const QString& message, const QString& informative);

    QPushButton* const okButton;
    QPushButton* const cancelButton;

    // After the alert has run: whether "OK" ended it.
    bool isConfirmed() const;
};

// Asks for one line of text, modally; see TextInputAlert::takeAnswer for what comes back.
bool runTextInput(QWidget* parent, const QString& message, const QString& informative, QString& text);
// Asks OK or Cancel, modally; true for "OK".
bool runConfirmation(QWidget* parent, const QString& message, const QString& informative);

} // namespace corvane
