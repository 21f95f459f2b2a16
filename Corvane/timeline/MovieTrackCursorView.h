#pragma once

#include <QColor>
#include <QWidget>

namespace corvane {

// A thin vertical line over the rows: the playing or the moving cursor. Clicks pass through it
// to the row or segment below.
class MovieTrackCursorView : public QWidget {
    Q_OBJECT

public:
    explicit MovieTrackCursorView(QWidget* parent = nullptr);

    QColor cursorColor = Qt::red;
    double cursorWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane
