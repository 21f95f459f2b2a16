/*
 * Records a shortcut as a small state machine around isRecording_. startRecording saves the old
 * shortcut, clears the shown one, tells the delegate and grabs the keyboard; key events then reach
 * handleKey, which tracks modifiers live until an ordinary key or Escape arrives. The ways out
 * meet in finishRecording, which undoes the grab and reports an end or a cancel. Escape and
 * deactivation of the application call restore before it, because finishRecording itself does not
 * bring the old shortcut back.
 */
#include "Corvane/controls/WFHotKeyField.h"

#include "Corvane/controls/KeyboardLayout.h"
#include "platform/capture/X11ModifierFlags.h"
#include "platform/system/EvdevKeyCodes.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <optional>

namespace corvane {
namespace {

constexpr std::uint16_t escapeKeyCode = 53;

// The flag a modifier key sets while held; none for other keys (caps lock is a state, not a
// modifier of shortcuts).
std::optional<std::uint64_t> modifierFlagOfKey(std::uint16_t keyCode)
{
    // Two key codes share each flag. An empty result makes handleKey treat the key as an ordinary
    // one.
    switch (keyCode) {
    case 54:
    case 55: return ModifierFlags::command;
    case 56:
    case 60: return ModifierFlags::shift;
    case 58:
    case 61: return ModifierFlags::option;
    case 59:
    case 62: return ModifierFlags::control;
    default: return std::nullopt;
    }
}

// The virtual key code of the event's physical key, from the X11 (XKB) key code it carries.
std::optional<std::uint16_t> keyCodeOfEvent(const QKeyEvent& event)
{
    // A smaller code has no evdev counterpart, and the unsigned subtraction below would wrap
    // around.
    if (event.nativeScanCode() < xkbKeyCodeOffset) return std::nullopt;
    return virtualKeyCodeOfEvdev(event.nativeScanCode() - xkbKeyCodeOffset);
}

} // namespace

WFHotKeyField::WFHotKeyField(QWidget* parent) : QWidget(parent) { setupViews(); }

WFHotKeyField::~WFHotKeyField() { QObject::disconnect(applicationState_); }

void WFHotKeyField::setupViews()
{
    setFocusPolicy(Qt::ClickFocus);
    textField_ = new QLabel(this);
    textField_->setAlignment(Qt::AlignCenter);
    textField_->setTextInteractionFlags(Qt::NoTextInteraction);
    // A click on the label is a click on the field.
    textField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resetButton_ = new QToolButton(this);
    resetButton_->setAutoRaise(true);
    resetButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    resetButton_->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    resetButton_->setFixedSize(20, 20);
    // A click on the button must not move the keyboard focus to it.
    resetButton_->setFocusPolicy(Qt::NoFocus);
    connect(resetButton_, &QToolButton::clicked, this, &WFHotKeyField::resetHotKey);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(textField_, 1);
    layout->addWidget(resetButton_, 0, Qt::AlignVCenter);
    updateText();
}

// The width is fixed, so the hint does not change with the text; the height comes from the layout.
QSize WFHotKeyField::sizeHint() const { return {100, QWidget::sizeHint().height()}; }

void WFHotKeyField::updateText()
{
    // The symbols have a fixed order whatever order the keys went down in: shift and command with
    // "k" read "⇧⌘ K". With nothing to show, a placeholder tells recording from idle.
    QString text;
    if (modifiers_ & ModifierFlags::control) text += QChar(0x2303);
    if (modifiers_ & ModifierFlags::shift) text += QChar(0x21E7);
    if (modifiers_ & ModifierFlags::option) text += QChar(0x2325);
    if (modifiers_ & ModifierFlags::command) text += QChar(0x2318);
    if (!key_.isEmpty()) text += ' ' + key_.toUpper();
    if (text.isEmpty()) text = isRecording_ ? QStringLiteral("???") : tr("HotKey");
    textField_->setText(text);
}

template <class Requirement>
void WFHotKeyField::tell(Requirement requirement)
{
    // The locked pointer keeps the delegate alive during the call; a delegate that is gone is
    // skipped.
    if (const auto listener = delegate.lock()) ((*listener).*requirement)(*this);
}

void WFHotKeyField::mousePressEvent(QMouseEvent* event)
{
    // A click during recording must not start again, as that would overwrite the saved shortcut
    // with the cleared one.
    if (isRecording_ || !isEnabled()) return QWidget::mousePressEvent(event);
    event->accept();
    startRecording();
}

void WFHotKeyField::startRecording()
{
    previousModifiers_ = modifiers_;
    previousKey_ = key_;
    resetButton_->setEnabled(false);
    isRecording_ = true;
    modifiers_ = 0;
    updateText();
    key_.clear();
    updateText();
    tell(&WFHotKeyFieldDelegate::hotKeyFieldDidReset);
    tell(&WFHotKeyFieldDelegate::hotKeyFieldDidBeginRecording);
    // Nothing can be typed into a field that is not on screen.
    if (!isVisible()) return finishRecording(false);
    setFocus(Qt::MouseFocusReason);
    // Key events come here until finishRecording releases the grab, so each way out of recording
    // has to pass through it.
    grabKeyboard();
    // Made anew for each recording and kept, so that finishRecording can drop it.
    applicationState_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                [this](Qt::ApplicationState state) {
                                    if (!isRecording_ || state == Qt::ApplicationActive) return;
                                    restore();
                                    finishRecording(true);
                                });
}

void WFHotKeyField::keyPressEvent(QKeyEvent* event)
{
    if (!isRecording_) return QWidget::keyPressEvent(event);
    event->accept();
    handleKey(event, true);
}

void WFHotKeyField::keyReleaseEvent(QKeyEvent* event)
{
    if (!isRecording_) return QWidget::keyReleaseEvent(event);
    event->accept();
    handleKey(event, false);
}

void WFHotKeyField::handleKey(QKeyEvent* event, bool pressed)
{
    const auto code = keyCodeOfEvent(*event);
    if (const auto flag = code ? modifierFlagOfKey(*code) : std::nullopt) {
        // The event's state is the one before this key went down or up.
        modifiers_ = x11::modifierFlags(event->nativeModifiers());
        // Pressing shift while command is held reports command alone, so shift is added; releasing
        // it still reports both, so shift is taken away.
        modifiers_ = pressed ? modifiers_ | *flag : modifiers_ & ~*flag;
        return updateText();
    }
    // Releases and repeats are ignored, so a key already held when recording began does not end
    // it.
    if (!pressed || event->isAutoRepeat()) return;
    // Escape cancels whatever modifiers are held, so it cannot be recorded itself. Qt's key value
    // decides just when the physical key has no known code.
    if (code == escapeKeyCode || (!code && event->key() == Qt::Key_Escape)) {
        restore();
        return finishRecording(true);
    }
    // A key without a known code, or below without text in the layout, leaves the recording
    // running.
    if (!code) return;
    const auto text = (layout_ ? *layout_ : KeyboardLayout::shared()).string(*code, 0);
    if (!text) return;
    // The modifiers need no update here: the modifier branch above has kept them current.
    key_ = *text;
    keyCode_ = *code;
    updateText();
    finishRecording(false);
}

void WFHotKeyField::restore()
{
    // The key code needs no saved copy, because startRecording leaves it alone and it changes just
    // when a key is accepted.
    modifiers_ = previousModifiers_;
    updateText();
    key_ = previousKey_;
    updateText();
}

void WFHotKeyField::hideEvent(QHideEvent* event)
{
    // Tracking ends without an event: cancelled, with the shortcut left empty.
    if (isRecording_) finishRecording(true);
    QWidget::hideEvent(event);
}

void WFHotKeyField::finishRecording(bool cancelled)
{
    QObject::disconnect(applicationState_);
    releaseKeyboard();
    resetButton_->setEnabled(true);
    isRecording_ = false;
    clearFocus();
    updateText();
    if (cancelled)
        tell(&WFHotKeyFieldDelegate::hotKeyFieldDidCancelRecording);
    else
        tell(&WFHotKeyFieldDelegate::hotKeyFieldDidEndRecording);
}

void WFHotKeyField::resetHotKey()
{
    modifiers_ = 0;
    updateText();
    key_.clear();
    updateText();
    // Sent after the clearing, so the listener reads an empty key and no modifiers.
    tell(&WFHotKeyFieldDelegate::hotKeyFieldDidReset);
}

void WFHotKeyField::paintEvent(QPaintEvent*)
{
    // The style draws a line edit's panel, so this plain widget looks like a text input, and the
    // focus state marks a recording in progress.
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken;
    if (isRecording_) frame.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
}

} // namespace corvane
