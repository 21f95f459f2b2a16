#pragma once

class QObject;

namespace corvane {

// What the knobs row tells the editor that contains it.
class KnobsViewDelegate {
public:
    virtual ~KnobsViewDelegate() = default;
    // A knob was moved, or dragged out of the row and removed.
    virtual void knobsDidChange() = 0;
    // A knob was removed by double-click.
    virtual void knobRemoved() = 0;
    // The colour panel changed colour while a knob of the row is selected; the sender is the panel.
    virtual void changeColor(QObject* sender) = 0;
};

} // namespace corvane
