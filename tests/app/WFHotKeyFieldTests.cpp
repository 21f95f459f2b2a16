/*
 * Checks the hot key field's recording with mouse and key events sent straight to the widgets, so
 * no real keyboard or X input is involved. A click starts a recording, the keyboard helper turns
 * key codes into native scan codes and modifier state, and the field reads them through a fixed US
 * keymap. Events are handled before the send returns, so label, key and delegate calls can be
 * checked at once. The delegate keeps adding to one list of calls, which tests clear before the
 * step they check.
 */
#include "Corvane/controls/KeyboardLayout.h"
#include "Corvane/controls/WFHotKeyField.h"
#include "platform/system/EvdevKeyCodes.h"
#include "tests/app/RecordingHotKeyDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using RecordingDelegate = testing::RecordingHotKeyDelegate;

// A click as the window system delivers it: to the widget under the pointer, passed up to the
// parents that do not take it.
void click(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event: left is down after the press, and
        // nothing is down after the release.
        QMouseEvent event(type, centre, centre, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// Sends key events as the X11 platform does: the native scan code is the X key code, the native
// modifiers the X state before the event.
class Keyboard {
public:
    explicit Keyboard(QWidget* target) : target_(target) {}
    void press(std::uint16_t keyCode) { send(QEvent::KeyPress, keyCode); }
    void release(std::uint16_t keyCode) { send(QEvent::KeyRelease, keyCode); }
    void type(std::uint16_t keyCode)
    {
        press(keyCode);
        release(keyCode);
    }

private:
    // X state masks of the four modifiers the tests hold. Any other key gives 0 and leaves the
    // state alone, caps lock included.
    static std::uint32_t stateBit(std::uint16_t keyCode)
    {
        switch (keyCode) {
        case 56: return 1u << 0; // Shift
        case 59: return 1u << 2; // Control
        case 58: return 1u << 3; // Mod1
        case 55: return 1u << 6; // Mod4
        default: return 0;
        }
    }
    void send(QEvent::Type type, std::uint16_t keyCode)
    {
        // 999 stands for a key without a scan code and is sent as 0. Any other code must have an
        // evdev entry, since the result is dereferenced unchecked.
        const std::uint32_t scanCode = keyCode == 999 ? 0 : *evdevKeyCode(keyCode) + xkbKeyCodeOffset;
        // The Qt key and Qt modifiers are left blank, so the field can only go by the native scan
        // code and state.
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, scanCode, 0, state_);
        QApplication::sendEvent(target_, &event);
        // Updated after sending, because X reports the state before the event. Pressing 56 and
        // then 55 sends states 0 and 1 and leaves 65 (1 + 64); releasing 56 then sends 65 and
        // leaves 64.
        state_ = type == QEvent::KeyPress ? state_ | stateBit(keyCode) : state_ & ~stateBit(keyCode);
    }
    QWidget* target_;
    std::uint32_t state_ = 0;
};

// Member order matters: the layout reads the keymap, and the field holds a pointer to the layout,
// so both are declared before the field and outlive it.
class WFHotKeyFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keymap_);
        field.setKeyboardLayout(&layout_);
        field.delegate = delegate;
        // The field has to be visible, as a recording started while it is hidden ends immediately.
        field.show();
    }
    // Records a whole shortcut. The recording is over once the key goes down; the releases that
    // follow only bring the keyboard's state back to 0 for the next use. It leaves reset, begin
    // and end in the delegate's calls.
    void record(std::initializer_list<std::uint16_t> held, std::uint16_t key)
    {
        click(&field);
        for (const auto code : held) keyboard.press(code);
        keyboard.press(key);
        for (const auto code : held) keyboard.release(code);
        keyboard.release(key);
    }
    QString label() const { return field.textField()->text(); }

    std::shared_ptr<const XkbKeymap> keymap_ = XkbKeymap::fromNames("us");
    KeyboardLayout layout_{[this] { return KeyboardLayout::CurrentKeymap{keymap_, 0}; }};
    WFHotKeyField field;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    Keyboard keyboard{&field};
};

TEST_F(WFHotKeyFieldTest, RecordedShortcutsShowModifiersThenTheKey)
{
    // A label is the modifiers' symbols, a space and the key's text, so a bare A reads " A".
    // Symbols keep a fixed order whatever the order of pressing: 55 then 59 still shows control
    // before command. A key with empty text adds neither space nor text, and with no modifiers
    // either the label falls back to "HotKey".
    const struct {
        std::vector<std::uint16_t> held;
        std::uint16_t key;
        QString label;
        QString key_;
    } rows[] = {
        {{59, 56, 58, 55}, 0, "\u2303\u21E7\u2325\u2318 A", "a"},
        {{55, 59}, 8, "\u2303\u2318 C", "c"},
        {{}, 0, " A", "a"},
        {{}, 36, " \u21A9", "\u21A9"},
        {{56}, 122, "\u21E7 F1", "F1"},
        // The volume keys have the empty text: the recording ends with no key.
        {{55}, 72, "\u2318", ""},
        {{}, 73, "HotKey", ""},
    };
    // The rows share one field, so from the second row on a recording starts over an earlier
    // result.
    for (const auto& [held, key, expectedLabel, expectedKey] : rows) {
        delegate->calls.clear();
        click(&field);
        ASSERT_TRUE(field.isRecording());
        EXPECT_EQ(label(), "???");
        EXPECT_FALSE(field.resetButton()->isEnabled());
        for (const auto code : held) keyboard.press(code);
        keyboard.press(key);
        for (const auto code : held) keyboard.release(code);
        keyboard.release(key);
        EXPECT_FALSE(field.isRecording());
        EXPECT_EQ(label(), expectedLabel);
        EXPECT_EQ(field.key(), expectedKey);
        EXPECT_TRUE(field.resetButton()->isEnabled());
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin", "end"}));
    }
    // The last row's key code is kept although its text is empty.
    EXPECT_EQ(field.keyCode(), 73);
}

TEST_F(WFHotKeyFieldTest, ModifiersShowLiveAndKeysWithoutTextAreIgnored)
{
    click(&field);
    keyboard.press(56);
    EXPECT_EQ(label(), "\u21E7");
    keyboard.press(55);
    EXPECT_EQ(label(), "\u21E7\u2318");
    keyboard.release(56);
    EXPECT_EQ(label(), "\u2318");
    keyboard.release(55);
    // With the last modifier released the label returns to the placeholder, and the recording goes
    // on.
    EXPECT_EQ(label(), "???");
    keyboard.type(57);  // caps lock has no text
    keyboard.type(999); // a key the system's keyboard has no code for
    EXPECT_TRUE(field.isRecording());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin"}));
    keyboard.type(40);
    EXPECT_EQ(label(), " K");
}

TEST_F(WFHotKeyFieldTest, EscapeAndDeactivationRestoreThePreviousShortcut)
{
    // Both ways of cancelling must behave alike. The second emits the application's signal
    // directly, so no window has to lose focus.
    for (const auto& cancel : {std::function<void()>([this] { keyboard.press(53); }),
                              std::function<void()>([] { emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive); })}) {
        record({55}, 40);
        ASSERT_EQ(label(), "\u2318 K");
        delegate->calls.clear();
        click(&field);
        // Shift replaces the label first, so seeing the old shortcut again proves that it was
        // restored and not merely left in place.
        keyboard.press(56);
        EXPECT_EQ(label(), "\u21E7");
        cancel();
        // Comes after the cancel to show that a late release does not disturb the restored label.
        // It also clears the shift bit, which would otherwise be carried into the next round's
        // events.
        keyboard.release(56);
        EXPECT_FALSE(field.isRecording());
        EXPECT_EQ(label(), "\u2318 K");
        EXPECT_EQ(field.key(), "k");
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin", "cancel"}));
    }
    // Idle, the field ignores the application's state.
    delegate->calls.clear();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(delegate->calls.empty());
}

// Unlike Escape, hiding does not bring the earlier shortcut back: the delegate hears cancel, but
// the label is the empty one.
TEST_F(WFHotKeyFieldTest, HidingTheFieldCancelsWithTheShortcutLeftEmpty)
{
    record({55}, 40);
    delegate->calls.clear();
    click(&field);
    field.hide();
    EXPECT_FALSE(field.isRecording());
    EXPECT_EQ(label(), "HotKey");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin", "cancel"}));
}

TEST_F(WFHotKeyFieldTest, FieldOffScreenEndsARecordingAtOnce)
{
    field.hide();
    delegate->calls.clear();
    // Sent straight to the field, since a hidden widget gets no clicks from the window system. The
    // delegate hears end here, not cancel.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&field, &click);
    EXPECT_FALSE(field.isRecording());
    EXPECT_EQ(label(), "HotKey");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"reset", "begin", "end"}));
}

TEST_F(WFHotKeyFieldTest, ResetClearsAndDisabledFieldDoesNotRecord)
{
    record({55, 56}, 0);
    delegate->calls.clear();
    field.resetButton()->click();
    EXPECT_EQ(label(), "HotKey");
    // Reset drops the recorded modifiers as well as the key, and reports reset alone because no
    // recording was under way.
    EXPECT_EQ(field.modifiers(), 0u);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"reset"});

    delegate->calls.clear();
    field.setEnabled(false);
    click(&field);
    EXPECT_FALSE(field.isRecording());
    EXPECT_FALSE(field.hasFocus());
    EXPECT_TRUE(delegate->calls.empty());
    // A click on the label reaches the field.
    field.setEnabled(true);
    click(field.textField());
    EXPECT_TRUE(field.isRecording());
    // Escape ends the recording, so the field is not destroyed in the middle of one.
    keyboard.press(53);
}

TEST_F(WFHotKeyFieldTest, WidthIsOneHundred) { EXPECT_EQ(field.sizeHint().width(), 100); }

} // namespace
} // namespace corvane
