/*
 * Shows and hides one pane of a splitter, either at once or by moving its size step by step.
 * setCollapsed records the new state first, then starts an animation whose values pass through
 * setSize; the finished signal hides the pane if it ended collapsed. The size from before a
 * collapse is kept as the target of the next expansion.
 */
#include "Corvane/app/SplitViewItem.h"

#include <QSplitter>

#include <algorithm>

namespace corvane {

SplitViewItem::SplitViewItem(QSplitter& splitter, QWidget* viewController, int openSize, QObject* parent)
    : QObject(parent), splitter_(splitter), viewController_(viewController), openSize_(openSize)
{
    splitter_.addWidget(viewController);
    animation_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setSize(value.toInt()); });
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (viewController_) viewController_->setVisible(!collapsed_);
    });
}

void SplitViewItem::setCollapsed(bool collapsed, int durationMs)
{
    // Stopping does not emit finished, so an interrupted run cannot change the pane's visibility
    // afterwards.
    animation_.stop();
    const bool shown = viewController_ && viewController_->isVisibleTo(&splitter_);
    if (shown && collapsed && size() > 0) openSize_ = size();
    collapsed_ = collapsed;
    if (!viewController_) return;
    if (durationMs <= 0 || !splitter_.isVisible() || shown == !collapsed) {
        viewController_->setVisible(!collapsed);
        return;
    }
    const int from = shown ? size() : 0;
    if (!shown) {
        // Shown before the animation starts, then set to 0, so that the pane grows from nothing.
        viewController_->show();
        setSize(0);
    }
    animation_.setDuration(durationMs);
    animation_.setStartValue(from);
    animation_.setEndValue(collapsed ? 0 : openSize_);
    animation_.start();
}

int SplitViewItem::index() const
{
    return splitter_.indexOf(viewController_);
}

int SplitViewItem::size() const
{
    const QList<int> sizes = splitter_.sizes();
    const int at = index();
    return at >= 0 && at < sizes.size() ? sizes[at] : 0;
}

// Gives the pane its size and takes the difference from the largest other pane.
void SplitViewItem::setSize(int size)
{
    QList<int> sizes = splitter_.sizes();
    const int at = index();
    if (at < 0 || at >= sizes.size()) return;
    int largest = -1;
    for (int other = 0; other < sizes.size(); ++other)
        if (other != at && (largest < 0 || sizes[other] > sizes[largest])) largest = other;
    // With sizes 200 and 600, growing the first pane to 250 leaves the other 600 - 50 = 550; it
    // never goes below 0.
    if (largest >= 0) sizes[largest] = std::max(0, sizes[largest] - (size - sizes[at]));
    sizes[at] = size;
    splitter_.setSizes(sizes);
}

} // namespace corvane
