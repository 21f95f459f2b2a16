#pragma once

#include "CorvaneCore/model/snapshot/OverlayAttributes.h"

#include <QMetaType>

#include <memory>
#include <vector>

namespace corvane {

// The shapes of a snapshot's overlay: the part of the picture that makes up the result and the
// quadrilaterals the content shows in. The settings object publishes a change by storing a new or
// edited object; the fields themselves do not notify.
class OverlayShapesObject {
public:
    OverlayShape outerShape;              // all corners at (0, 0), border "#000000" of width 0
    std::vector<OverlayShape> innerShapes;

    // The same corners and borders, shape by shape: storing one in place of the other would
    // change nothing.
    bool operator==(const OverlayShapesObject& other) const;
};

} // namespace corvane

Q_DECLARE_METATYPE(std::shared_ptr<corvane::OverlayShapesObject>)
