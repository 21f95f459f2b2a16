/*
 * Puts a record view into a margin-free window and shows that window centred, in front and active.
 */
#include "Corvane/recording/RecordWindowController.h"

#include "Corvane/recording/RecordViewController.h"
#include "Corvane/recording/RecordWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane {

RecordWindowController::RecordWindowController() : window_(std::make_unique<RecordWindow>())
{
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the window to the layout's size hint, so it shrinks or grows when groups in the view
    // hide or show.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    contentViewController_ = new RecordViewController;
    // Adding the view makes the window its parent and owner, so the raw pointer is valid only
    // while window_ lives.
    layout->addWidget(contentViewController_);
}

RecordWindowController::~RecordWindowController() = default;

void RecordWindowController::showCentered()
{
    // The size must be settled first, since centring uses the frame's size.
    window_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void RecordWindowController::close()
{
    window_->close();
}

} // namespace corvane
