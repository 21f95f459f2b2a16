#pragma once

#include <QRect>
#include <QWidget>

namespace corvane {

// A dark grey panel with rounded corners (radius 20) over a transparent window.
class RoundedBackgroundView : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 20;

    explicit RoundedBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A borderless window above every other that never takes the focus and is listed nowhere
// (no task bar, no window list). Its content view fills it.
class ToastWindow : public QWidget {
    Q_OBJECT

public:
    explicit ToastWindow(const QRect& contentRect);

    RoundedBackgroundView* contentView() const { return contentView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RoundedBackgroundView* contentView_;
};

} // namespace corvane
