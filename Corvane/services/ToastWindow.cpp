#include "Corvane/services/ToastWindow.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

RoundedBackgroundView::RoundedBackgroundView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void RoundedBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(rect(), cornerRadius, cornerRadius);
    // The system's dark grey: one third white.
    painter.fillPath(panel, QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
}

ToastWindow::ToastWindow(const QRect& contentRect)
    // A tool tip window is kept above the others and out of the window manager's lists.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , contentView_(new RoundedBackgroundView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(contentRect);
    contentView_->setGeometry(rect());
}

void ToastWindow::resizeEvent(QResizeEvent*)
{
    contentView_->setGeometry(rect());
    // Without a compositing manager a translucent window shows black where it is transparent:
    // the window's shape keeps the corners out.
    QPainterPath panel;
    panel.addRoundedRect(rect(), RoundedBackgroundView::cornerRadius, RoundedBackgroundView::cornerRadius);
    setMask(QRegion(panel.toFillPolygon().toPolygon()));
}

} // namespace corvane
