/*
 * Opens the button's content widget in a new popover at each left press, and acts as a plain push
 * button without content. The button owns the content throughout; a popover borrows it as a child
 * and hands it back on closing. The popover's closures act only while popover_ still names that
 * popover, so clearing popover_ silences them.
 */
#include "Corvane/controls/WFPopoverButton.h"

#include "Corvane/controls/WFPopUpButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace corvane {

WFPopoverButton::WFPopoverButton(QWidget* parent) : QPushButton(parent) {}

WFPopoverButton::~WFPopoverButton()
{
    // The content belongs to the button, not to a popover that outlives it.
    if (viewController_) viewController_->setParent(nullptr);
    // Cleared first, so that the closures ignore this popover; deleted here, while the members
    // they read still exist.
    if (WFPopover* popover = popover_) {
        popover_ = nullptr;
        delete popover;
    }
}

QSize WFPopoverButton::sizeHint() const
{
    return {QPushButton::sizeHint().width(), popUpButtonHeight};
}

void WFPopoverButton::setViewController(std::unique_ptr<QWidget> content)
{
    if (viewController_) viewController_->setParent(nullptr);
    viewController_ = std::move(content);
}

void WFPopoverButton::showPopover()
{
    if (!viewController_) return;
    // Closing runs the closures at once, which hand the content back before the new popover takes
    // it.
    if (popover_) popover_->close();
    auto* popover = new WFPopover(this);
    popover_ = popover;
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewController_.get());
    // releasePopover() hid the content explicitly, and such a widget does not reappear with its
    // parent.
    viewController_->show();
    // A popover released already may still hide on its way out: it reports nothing then.
    popover->onWillClose = [this](WFPopover& closing) {
        if (&closing == popover_) report(PopoverAction::willClose);
    };
    popover->onDidClose = [this](WFPopover& closed) {
        if (&closed != popover_) return;
        report(PopoverAction::didClose);
        releasePopover();
    };
    report(PopoverAction::willOpen);
    popover->showRelativeTo(rect(), *this, preferredEdge);
    report(PopoverAction::didOpen);
}

void WFPopoverButton::performClick()
{
    if (viewController_)
        showPopover();
    else
        click();
}

void WFPopoverButton::mousePressEvent(QMouseEvent* event)
{
    if (viewController_ && event->button() == Qt::LeftButton) {
        showPopover();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void WFPopoverButton::report(PopoverAction action)
{
    if (actionsHandler) actionsHandler(*this, action);
}

void WFPopoverButton::releasePopover()
{
    WFPopover* popover = popover_;
    if (!popover) return;
    popover_ = nullptr;
    // The content stays with the button for the next popover.
    if (viewController_ && viewController_->parent() == popover) {
        viewController_->hide();
        viewController_->setParent(nullptr);
    }
    // This runs inside the popover's own hide event and closure, so deleting it at once would
    // destroy objects still in use.
    popover->deleteLater();
}

} // namespace corvane
