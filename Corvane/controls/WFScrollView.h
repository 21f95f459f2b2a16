#pragma once

#include <QScrollArea>

namespace corvane {

// A scroll area that, on request, turns a purely vertical wheel movement into a horizontal one:
// a timeline scrolls sideways under a plain mouse wheel.
class WFScrollView : public QScrollArea {
    Q_OBJECT

public:
    explicit WFScrollView(QWidget* parent = nullptr) : QScrollArea(parent) {}

    bool exchangeScrollWheel = false;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace corvane
