#include "Corvane/recording/StopRecordingWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace corvane {

StopRecordingWindow::StopRecordingWindow(const QIcon& image)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QString stop = QCoreApplication::translate("RecordManager", "Stop Recording");
    setWindowTitle(stop);
    setAccessibleName(stop);
    stopButton_ = new QPushButton(image, stop, this);
    stopButton_->setIconSize(QSize(18, 18));
    stopButton_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(stopButton_);
    connect(stopButton_, &QPushButton::clicked, this, &StopRecordingWindow::stopRequested);
    adjustSize();
}

void StopRecordingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace corvane
