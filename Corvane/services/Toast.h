#pragma once

#include "Corvane/services/ToastWindow.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>

#include <memory>

namespace corvane {

// A short message in large white letters on a dark grey panel in the middle of the primary
// screen, above every window, faded out over a given time. The window is made once and only
// hidden between uses. Main thread only.
class Toast : public QObject {
    Q_OBJECT

public:
    static constexpr int margin = 20;
    static constexpr int fontSize = 50;

    // The application's toast, made on first use and never released.
    static Toast& shared();

    Toast();
    ~Toast() override;

    ToastWindow* window() const { return window_.get(); }
    QLabel* textField() const { return textField_; }

    // Shows the message at full opacity and starts fading it out over the duration (seconds);
    // with a duration that is not positive the toast stays until dismissed. A fade under way is
    // dropped.
    void show(const QString& message, double duration);
    // Hides the toast at once for a duration of exactly 0, else fades it out over the duration.
    void dismiss(double duration);
    // Fades the window from full opacity to transparent over the duration, then hides it. Nothing
    // for a duration that is not positive.
    void fadeOut(double duration);

private:
    void stopFade();

    std::unique_ptr<ToastWindow> window_;
    QLabel* textField_;
    QPointer<QPropertyAnimation> fade_;
};

} // namespace corvane
