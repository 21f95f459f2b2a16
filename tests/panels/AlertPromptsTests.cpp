/*
 * Tests the modal text and confirmation prompts by answering them from inside their own event
 * loops. A test first queues an answer and then makes the call that blocks; the answer finds the
 * active modal widget, checks it and ends it by a button, a key or the close box. The blocking
 * call then returns, and its result is compared with the way the prompt was ended. The last two
 * tests go through the standard main view services, to show that the editor is wired to these same
 * prompts.
 */
#include "Corvane/main-view/MainViewServices.h"
#include "Corvane/panels/AlertPrompts.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace corvane {
namespace alertprompts_tests {

// Answers the next modal alert from inside its own loop. Should the alert not be the one
// expected, it is rejected after all, so that the test fails rather than waits.
template <class Alert>
void answerNextAlert(std::function<void(Alert&)> answer)
{
    // A zero timer fires when an event loop next runs, which is the one the alert starts. The
    // answer must therefore be queued before the blocking call, once for each alert. Answers may
    // capture the caller's locals by reference, since they run before that call returns.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* alert = qobject_cast<Alert*>(modal)) return answer(*alert);
        ADD_FAILURE() << "no " << Alert::staticMetaObject.className() << " is up";
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
}

// Delivers the key straight to the widget, whichever window is active, and returns after it has
// been handled. Only the press is sent, without a release.
void pressKey(QWidget& widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

TEST(TextInputAlert, StartsEmptyWithTheFieldFocusedAndOkFirst)
{
    TextInputAlert alert(nullptr, "Settings name", QString());
    alert.show();
    // Lets the pending show and layout events run, so that sizes and focus are settled before they
    // are read.
    QApplication::processEvents();
    EXPECT_EQ(alert.messageLabel->text(), "Settings name");
    EXPECT_TRUE(alert.informativeLabel->isHidden());
    EXPECT_TRUE(alert.textField->text().isEmpty());
    EXPECT_EQ(alert.textField->size(), QSize(200, 24));
    // This asks for the focus within the alert's own window, so the check holds even if the
    // platform never makes the window active.
    EXPECT_EQ(alert.focusWidget(), alert.textField);
    EXPECT_TRUE(alert.okButton->isDefault());
    EXPECT_EQ(alert.okButton->text(), "OK");
    EXPECT_EQ(alert.cancelButton->text(), "Cancel");
    alert.reject();
}

// The caller's text changes only when OK ends the prompt, to whatever the field holds.
TEST(TextInputAlert, AnswersByTheButtonThatEndedIt)
{
    // The last field is what the caller's variable holds afterwards. OK with nothing typed is
    // still an answer: it returns true and replaces "kept" by an empty text. Cancel, Escape and
    // the close box return false and leave "kept", whatever was typed.
    const struct {
        const char* ending;
        QString typed;
        std::function<void(TextInputAlert&)> end;
        bool answer;
        QString text;
    } cases[] = {
        {"OK", "Blue", [](TextInputAlert& alert) { alert.okButton->click(); }, true, "Blue"},
        {"OK with nothing typed", "", [](TextInputAlert& alert) { alert.okButton->click(); }, true, ""},
        {"Return", "Green", [](TextInputAlert& alert) { pressKey(*alert.textField, Qt::Key_Return); }, true,
         "Green"},
        {"Cancel after typing", "Red", [](TextInputAlert& alert) { alert.cancelButton->click(); }, false, "kept"},
        {"Escape", "Red", [](TextInputAlert& alert) { pressKey(alert, Qt::Key_Escape); }, false, "kept"},
        {"close box", "Red", [](TextInputAlert& alert) { alert.close(); }, false, "kept"},
    };
    for (const auto& [ending, typed, end, answer, text] : cases) {
        SCOPED_TRACE(ending);
        // A value that no case types, so a variable left alone can be told from one that was
        // overwritten, even by an empty text.
        QString variable = "kept";
        answerNextAlert<TextInputAlert>([&](TextInputAlert& alert) {
            // The field is empty although the variable holds "kept": the caller's text is not
            // offered as a starting value.
            EXPECT_TRUE(alert.textField->text().isEmpty());
            alert.textField->insert(typed);
            end(alert);
        });
        // Blocks until the queued answer has ended the alert, so the expectations inside that
        // answer have run by the next line.
        EXPECT_EQ(runTextInput(nullptr, "Settings name", QString(), variable), answer);
        EXPECT_EQ(variable, text);
    }
}

// OK alone gives true. Escape and the close box count as a refusal, so a deletion is never
// confirmed by dismissing the alert.
TEST(ConfirmationAlert, TrueOnlyForOk)
{
    const struct {
        const char* ending;
        std::function<void(ConfirmationAlert&)> end;
        bool answer;
    } cases[] = {
        {"OK", [](ConfirmationAlert& alert) { alert.okButton->click(); }, true},
        {"Cancel", [](ConfirmationAlert& alert) { alert.cancelButton->click(); }, false},
        {"Escape", [](ConfirmationAlert& alert) { pressKey(alert, Qt::Key_Escape); }, false},
        {"close box", [](ConfirmationAlert& alert) { alert.close(); }, false},
    };
    for (const auto& [ending, end, answer] : cases) {
        SCOPED_TRACE(ending);
        answerNextAlert<ConfirmationAlert>([&](ConfirmationAlert& alert) {
            EXPECT_EQ(alert.text(), "Delete all annotations ?");
            EXPECT_EQ(alert.icon(), QMessageBox::Information);
            // Compares the whole list, so a third button or another order fails as well.
            EXPECT_EQ(alert.buttons(), (QList<QAbstractButton*>{alert.okButton, alert.cancelButton}));
            end(alert);
        });
        EXPECT_EQ(runConfirmation(nullptr, "Delete all annotations ?", QString()), answer);
    }
}

// The editor asks a preset's name with the text prompt.
TEST(TextInputAlert, IsWhatTheEditorAsksNamesWith)
{
    const MainViewServices services = MainViewServices::standard();
    answerNextAlert<TextInputAlert>([](TextInputAlert& alert) {
        EXPECT_EQ(alert.messageLabel->text(), "Settings name");
        alert.textField->insert("Mine");
        alert.okButton->click();
    });
    // The service folds the prompt's yes or no and its text into one optional: the text after OK,
    // none after Cancel.
    EXPECT_EQ(services.runTextInput("Settings name"), std::optional<QString>("Mine"));

    // A queued answer serves one alert, so the second prompt needs its own or it would wait
    // forever.
    answerNextAlert<TextInputAlert>([](TextInputAlert& alert) { alert.cancelButton->click(); });
    EXPECT_EQ(services.runTextInput("Settings name"), std::nullopt);
}

// The editor confirms with the OK or Cancel prompt, where closing it is no OK.
TEST(ConfirmationAlert, IsWhatTheEditorConfirmsWith)
{
    const MainViewServices services = MainViewServices::standard();
    answerNextAlert<ConfirmationAlert>([](ConfirmationAlert& alert) { alert.okButton->click(); });
    EXPECT_TRUE(services.confirm("Delete all annotations ?"));
    answerNextAlert<ConfirmationAlert>([](ConfirmationAlert& alert) { alert.close(); });
    EXPECT_FALSE(services.confirm("Delete all annotations ?"));
}

} // namespace alertprompts_tests
} // namespace corvane
