#pragma once

#include "Corvane/panels/PerspectiveSettingsView.h"

#include <QWidget>

namespace corvane {

// The content of the perspective popover: a 200 by 200 view holding the pad, 10 points in on
// every side.
class PerspectiveSettingsViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideLength = 200;
    static constexpr int inset = 10;

    explicit PerspectiveSettingsViewController(QWidget* parent = nullptr);

    PerspectiveSettingsView* const perspectiveSettingsView;
};

} // namespace corvane
