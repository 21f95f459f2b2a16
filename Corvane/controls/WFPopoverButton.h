#pragma once

#include "Corvane/controls/WFPopover.h"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

namespace corvane {

// The steps of a popover's life, reported in this order.
enum class PopoverAction { willOpen, didOpen, willClose, didClose };

// A pop-up button that opens a content view in a popover instead of its menu. Without a content
// view it is an ordinary pop-up button with its menu.
class WFPopoverButton : public QPushButton {
    Q_OBJECT

public:
    explicit WFPopoverButton(QWidget* parent = nullptr);
    ~WFPopoverButton() override;

    QSize sizeHint() const override;

    // The popover's content, kept across shows and reused by each new popover.
    QWidget* viewController() const { return viewController_.get(); }
    void setViewController(std::unique_ptr<QWidget> content);

    std::function<void(WFPopoverButton&, PopoverAction)> actionsHandler;
    Qt::Edge preferredEdge = Qt::BottomEdge;

    // The popover shown now; none when closed.
    WFPopover* popover() const { return popover_; }

    // Closes a shown popover, then opens a new transient one with the content below the button.
    void showPopover();
    // A click from code: the popover when there is content, else the menu.
    void performClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void report(PopoverAction action);
    void releasePopover();

    std::unique_ptr<QWidget> viewController_;
    QPointer<WFPopover> popover_;
};

} // namespace corvane
