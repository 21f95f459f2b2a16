#pragma once

#include <QIcon>
#include <QWidget>

class QPushButton;

namespace corvane {

// The stop item as a small window of its own, for desktops without a tray: one button that
// stops the take. It stays above other windows, never takes the focus from the program being
// recorded, and ignores a close: a take must keep its stop.
class StopRecordingWindow : public QWidget {
    Q_OBJECT

public:
    explicit StopRecordingWindow(const QIcon& image);

    QPushButton* stopButton() const { return stopButton_; }

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* stopButton_ = nullptr;
};

} // namespace corvane
