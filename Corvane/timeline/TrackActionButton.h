#pragma once

#include <QToolButton>

namespace corvane {

// The settings button of a segment: mini, its border always shown.
class TrackActionButton : public QToolButton {
    Q_OBJECT

public:
    explicit TrackActionButton(QWidget* parent = nullptr);
};

} // namespace corvane
