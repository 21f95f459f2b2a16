#pragma once

#include <QToolButton>

namespace corvane {

// A disclosure triangle: no title, no image, pointing right when closed and down when open;
// each click toggles it.
class WFDisclosureButton : public QToolButton {
    Q_OBJECT

public:
    explicit WFDisclosureButton(QWidget* parent = nullptr);
};

} // namespace corvane
