#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

class QSplitter;
class QWidget;

namespace corvane {

// One pane of a splitter that can be collapsed and expanded, at once or by animating its size.
// The collapsed state changes when asked; the animation only follows it on screen.
class SplitViewItem : public QObject {
public:
    static constexpr int defaultDuration = 250;

    SplitViewItem(QSplitter& splitter, QWidget* viewController, int openSize, QObject* parent = nullptr);

    QWidget* viewController() const { return viewController_; }
    bool isCollapsed() const { return collapsed_; }
    // With a duration of 0, or while the splitter is not on screen, the pane changes at once.
    void setCollapsed(bool collapsed, int durationMs = 0);
    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

private:
    int index() const;
    int size() const;
    void setSize(int size);

    QSplitter& splitter_;
    QPointer<QWidget> viewController_;
    int openSize_;
    bool collapsed_ = false;
    QVariantAnimation animation_;
};

} // namespace corvane
