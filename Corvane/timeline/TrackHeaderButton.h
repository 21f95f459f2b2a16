#pragma once

#include <QToolButton>

namespace corvane {

// An action button of a row header, and the edit-mode toggle: small, its border shown only while
// the mouse is over it.
class TrackHeaderButton : public QToolButton {
    Q_OBJECT

public:
    explicit TrackHeaderButton(QWidget* parent = nullptr);
};

} // namespace corvane
