#pragma once

#include <QColorDialog>
#include <QObject>

#include <functional>

namespace corvane {

// The application's one colour panel: a non-modal colour dialog that reports every change of
// colour while the user picks, to one target at a time.
class ColorPanel {
public:
    // Made on first use, never released.
    static QColorDialog& shared();
    // The action called with the panel at each change of colour, until another target is set or
    // the context goes away. An empty action leaves the panel without a target.
    static void setTarget(QObject* context, std::function<void(QColorDialog& panel)> action);
};

} // namespace corvane
