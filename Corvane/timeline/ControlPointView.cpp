/*
 * Builds a two-button bar and sends its clicks outward. Each button's click lambda carries a fixed
 * action into buttonAction, which passes it, together with the view itself, to the handler its
 * owner has set. availableActions is a plain field that nothing watches, so whoever changes it
 * must call updateButtons afterwards for the buttons to follow.
 */
#include "Corvane/timeline/ControlPointView.h"

#include "Corvane/controls/ImageLookup.h"

#include <QPixmap>
#include <QToolButton>

namespace corvane {
namespace {

constexpr int buttonSide = 16;
constexpr int buttonInset = 5;

} // namespace

ControlPointView::ControlPointView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Control point"));
    resize(viewSize);
    plusButton_ = makeButton(QStringLiteral("plus.circle.fill"), ControlPointAction::add, tr("Add point"));
    minusButton_ = makeButton(QStringLiteral("minus.circle.fill"), ControlPointAction::remove, tr("Remove point"));
    // Centres the buttons vertically: (32 - 16) / 2 = 8. The minus button's x is 64 - 5 - 16 = 43,
    // which mirrors the plus button's left inset of 5.
    const int top = (viewSize.height() - buttonSide) / 2;
    plusButton_->move(buttonInset, top);
    minusButton_->move(viewSize.width() - buttonInset - buttonSide, top);
    hide();
}

QToolButton* ControlPointView::makeButton(const QString& imageName, ControlPointAction tag,
                                          const QString& accessibleName)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QSize side(buttonSide, buttonSide);
    button->setIcon(QPixmap::fromImage(image(imageName, QSizeF(side))));
    button->setIconSize(side);
    button->setFixedSize(side);
    button->setAccessibleName(accessibleName);
    connect(button, &QToolButton::clicked, this, [this, tag] { buttonAction(tag); });
    return button;
}

void ControlPointView::updateButtons()
{
    plusButton_->setEnabled(availableActions.testFlag(ControlPointAction::add));
    minusButton_->setEnabled(availableActions.testFlag(ControlPointAction::remove));
}

void ControlPointView::buttonAction(ControlPointAction action)
{
    // Without a handler the click does nothing; calling an empty std::function would throw.
    if (onControlPointAction) onControlPointAction(*this, action);
}

void ControlPointView::leaveEvent(QEvent* event)
{
    hide();
    QWidget::leaveEvent(event);
}

} // namespace corvane
