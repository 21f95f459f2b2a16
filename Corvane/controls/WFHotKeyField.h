#pragma once

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace corvane {

class KeyboardLayout;
class WFHotKeyField;

// What a hot-key field reports. Every recording starts with a reset, then a begin.
class WFHotKeyFieldDelegate {
public:
    virtual ~WFHotKeyFieldDelegate() = default;
    virtual void hotKeyFieldDidBeginRecording(WFHotKeyField& field) = 0;
    virtual void hotKeyFieldDidEndRecording(WFHotKeyField& field) = 0;
    virtual void hotKeyFieldDidCancelRecording(WFHotKeyField& field) = 0;
    virtual void hotKeyFieldDidReset(WFHotKeyField& field) = 0;
};

// Records a keyboard shortcut: a click starts recording with the keyboard grabbed, the modifiers
// held show live, the next key ends it; Escape or the application losing the focus cancels it and
// restores the previous shortcut. The small button clears the shortcut. The key's text comes from
// the current keyboard layout; the event's native scan code says which key it was.
class WFHotKeyField : public QWidget {
    Q_OBJECT
public:
    explicit WFHotKeyField(QWidget* parent = nullptr);
    ~WFHotKeyField() override;

    std::weak_ptr<WFHotKeyFieldDelegate> delegate;

    bool isRecording() const { return isRecording_; }
    // The modifier flags of the shortcut, in the system's bit space (ModifierFlags.h).
    std::uint64_t modifiers() const { return modifiers_; }
    // The virtual key code of the recorded key; 0 until a key is recorded.
    std::uint16_t keyCode() const { return keyCode_; }
    const QString& key() const { return key_; }
    QLabel* textField() const { return textField_; }
    QToolButton* resetButton() const { return resetButton_; }

    // The layout that gives the recorded key's text: the shared one unless another is set.
    void setKeyboardLayout(KeyboardLayout* layout) { layout_ = layout; }

    QSize sizeHint() const override;

public slots:
    void resetHotKey();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupViews();
    void updateText();
    void startRecording();
    void handleKey(QKeyEvent* event, bool pressed);
    // Puts the shortcut of before the recording back.
    void restore();
    void finishRecording(bool cancelled);
    template <class Requirement>
    void tell(Requirement requirement);

    bool isRecording_ = false;
    std::uint64_t modifiers_ = 0;
    std::uint16_t keyCode_ = 0;
    QString key_;
    QLabel* textField_ = nullptr;
    QToolButton* resetButton_ = nullptr;
    // The shortcut of before the recording.
    std::uint64_t previousModifiers_ = 0;
    QString previousKey_;
    QMetaObject::Connection applicationState_;
    KeyboardLayout* layout_ = nullptr;
};

} // namespace corvane
