#include "Corvane/recording/StopRecordingWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

StopRecordingWindow::StopRecordingWindow(const QIcon& image)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QString stop = QCoreApplication::translate("RecordManager", "Stop Recording");
    setWindowTitle(stop);
    setAccessibleName(stop);
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setMargin(2);
    notice_->hide();
    stopButton_ = new QPushButton(image, stop, this);
    stopButton_->setIconSize(QSize(18, 18));
    // Showing the window leaves the focus where it is; a user who activates it (Alt+Tab) finds
    // the button focused, and Return presses it as Space does.
    stopButton_->setFocusPolicy(Qt::StrongFocus);
    stopButton_->setAutoDefault(true);
    setFocusProxy(stopButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(notice_);
    layout->addWidget(stopButton_);
    connect(stopButton_, &QPushButton::clicked, this, &StopRecordingWindow::stopRequested);
    adjustSize();
}

void StopRecordingWindow::setNotice(const QString& text)
{
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
    // A short text stays on one line; a long one wraps at the width of a short sentence.
    notice_->setMaximumWidth(notice_->fontMetrics().averageCharWidth() * 48);
    adjustSize();
}

void StopRecordingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace corvane
