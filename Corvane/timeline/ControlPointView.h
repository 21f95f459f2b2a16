#pragma once

// The small bar the overlay shows over a point of a path: add a point after it, or remove it.
// Hidden until a path entity offers it; it hides itself when the pointer leaves it.

#include "Corvane/annotations/EntityHost.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace corvane {

class ControlPointView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize viewSize{64, 32};

    explicit ControlPointView(QWidget* parent = nullptr);

    QToolButton* plusButton() const { return plusButton_; }
    QToolButton* minusButton() const { return minusButton_; }

    // Both at start.
    ControlPointActions availableActions = ControlPointActions(ControlPointAction::add) | ControlPointAction::remove;
    std::function<void(ControlPointView&, ControlPointAction)> onControlPointAction;

    // Enables each button by whether its action is available.
    void updateButtons();
    // What a button's click does: hands its action (the button's tag) to the handler.
    void buttonAction(ControlPointAction action);

protected:
    void leaveEvent(QEvent* event) override;

private:
    QToolButton* makeButton(const QString& imageName, ControlPointAction tag, const QString& accessibleName);

    QToolButton* plusButton_ = nullptr;
    QToolButton* minusButton_ = nullptr;
};

} // namespace corvane
