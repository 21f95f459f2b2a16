#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QPushButton;

namespace corvane {

// The stop item as a small window of its own, for desktops without a tray: one button that
// stops the take. It stays above other windows, never takes the focus from the program being
// recorded when it shows, and ignores a close: a take must keep its stop. Brought to the front
// by the user, its button has the focus and answers Space and Return.
class StopRecordingWindow : public QWidget {
    Q_OBJECT

public:
    explicit StopRecordingWindow(const QIcon& image);

    QPushButton* stopButton() const { return stopButton_; }
    QLabel* noticeLabel() const { return notice_; }

    // A line of text above the button, such as why the user is shown the window; an empty text
    // takes it away. The window takes the size it needs.
    void setNotice(const QString& text);

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* notice_ = nullptr;
    QPushButton* stopButton_ = nullptr;
};

} // namespace corvane
