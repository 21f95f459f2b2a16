/*
 * Builds a frameless tool window and moves it by a left press on its background. The press first
 * asks the window manager to do the move; only if that is refused does the window follow the
 * pointer itself, until the release.
 */
#include "Corvane/recording/RecordWindow.h"

#include <QMouseEvent>
#include <QWindow>

namespace corvane {

RecordWindow::RecordWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Record"));
    setWindowTitle(QStringLiteral("Record"));
}

void RecordWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The window manager moves it where it can: no jumps between our idea and its.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) return;
    // Pressing at (510, 320) on a frame at (500, 300) stores (10, 20); a pointer at (600, 400)
    // then puts the frame at (590, 380).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void RecordWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragOffset_) move(event->globalPosition().toPoint() - *dragOffset_);
}

void RecordWindow::mouseReleaseEvent(QMouseEvent* event)
{
    dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace corvane
