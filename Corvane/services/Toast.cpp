/*
 * Shows one reusable message window and fades it out. show() lays out the label, sizes and centres
 * the window around it, then hands over to fadeOut(), which dismiss() uses too. At most one fade
 * runs at a time, tracked by fade_.
 */
#include "Corvane/services/Toast.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace corvane {

Toast& Toast::shared()
{
    // Never deleted, so static destruction does not tear down a widget after the application
    // object is gone.
    static Toast* const instance = new Toast();
    return *instance;
}

Toast::Toast() : window_(std::make_unique<ToastWindow>(QRect(0, 0, 10, 10))), textField_(new QLabel(window_->contentView()))
{
}

Toast::~Toast() = default;

void Toast::show(const QString& message, double duration)
{
    // Needed even though fadeOut() stops a fade too: for a duration that is not positive that call
    // returns early, and the old fade would go on to hide the new message.
    stopFade();
    textField_->setText(message);
    // The size is in the desktop's logical pixels, the same unit as the margins.
    QFont font = QApplication::font();
    font.setPixelSize(fontSize);
    textField_->setFont(font);
    QPalette palette = textField_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    textField_->setPalette(palette);
    textField_->setAutoFillBackground(false);
    textField_->setAlignment(Qt::AlignCenter);
    textField_->setTextInteractionFlags(Qt::NoTextInteraction);
    // Must follow the text and font, which decide the size.
    textField_->adjustSize();

    const QSize labelSize = textField_->size();
    // A 300 by 60 label gives a 340 by 100 window, with the label at (20, 20).
    window_->resize(labelSize + QSize(2 * margin, 2 * margin));
    textField_->move((window_->width() - labelSize.width()) / 2, (window_->height() - labelSize.height()) / 2);

    window_->setWindowOpacity(1.0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    fadeOut(duration);
}

void Toast::dismiss(double duration)
{
    if (duration == 0) {
        stopFade();
        window_->hide();
        return;
    }
    fadeOut(duration);
}

void Toast::fadeOut(double duration)
{
    // Written as a negation so that NaN is turned away as well.
    if (!(duration > 0)) return;
    stopFade();
    auto* fade = new QPropertyAnimation(window_.get(), "windowOpacity", this);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Seconds become milliseconds, 2.5 giving 2500, capped at the largest int before the cast.
    fade->setDuration(static_cast<int>(std::min(duration * 1000.0, double(std::numeric_limits<int>::max()))));
    // Only a fade that ran to its end hides the window; one stopped by a new show does not.
    connect(fade, &QPropertyAnimation::finished, window_.get(), &QWidget::hide);
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Toast::stopFade()
{
    // The pointer clears itself once the stopped animation is deleted.
    if (fade_) fade_->stop();
}

} // namespace corvane
