#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

namespace corvane {

// The floating record panel: frameless, above other windows, out of the window lists (and so out
// of every recording), moved by dragging its background. Its size follows its content.
class RecordWindow : public QWidget {
public:
    RecordWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> dragOffset_;
};

} // namespace corvane
