#pragma once

#include <QFrame>

#include <functional>

namespace corvane {

// A transient panel shown next to a rectangle of a view; it closes when the user clicks outside
// it. Its closures hear of its closing: onWillClose before it hides, onDidClose after.
class WFPopover : public QFrame {
    Q_OBJECT

public:
    explicit WFPopover(QWidget* parent = nullptr);

    std::function<void(WFPopover&)> onWillClose;
    std::function<void(WFPopover&)> onDidClose;

    // Shows the popover beside the rectangle (in the view's coordinates), on its preferred edge,
    // centred along that edge; on the opposite edge when only that one keeps it on the screen,
    // and moved onto the screen when neither does.
    void showRelativeTo(const QRect& rect, QWidget& view, Qt::Edge preferredEdge);

    static Qt::Edge oppositeEdge(Qt::Edge edge);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace corvane
