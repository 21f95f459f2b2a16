#pragma once

// The objects the overlay edits for a selected zoom, move or focus segment. Each reads its values
// from the segment's values at every call and writes an edited value back, then asks the effect
// kind's `onUpdate` (with the value's identifier) whether the overlay is to read them all again.

#include "Corvane/timeline/ParameterizableValue.h"

#include <functional>

namespace corvane {

using EffectSegmentUpdate = std::function<bool(int identifier)>;

// Identifier 0: the rectangle zoomed to ("to"), kept in its proportions.
class ZoomEffectParametizable : public ParameterizableValueProtocol {
public:
    // Without `onUpdate` the overlay is never asked to read again.
    explicit ZoomEffectParametizable(EffectSegment edited, EffectSegmentUpdate update = {});

    EffectSegment segment;
    EffectSegmentUpdate onUpdate;

    QString id() const override;
    std::vector<ParameterizableValue> values() const override;
    bool update(int identifier, const EntityValue& value) override;
};

// Identifier 0: the window ("window"), kept in its proportions; 1: the path ("path").
class MoveEffectParametizable : public ParameterizableValueProtocol {
public:
    // Without `onUpdate` the move's own rule applies: the rectangle and the path are kept together
    // and inside the video, and the overlay reads them again.
    explicit MoveEffectParametizable(EffectSegment edited, EffectSegmentUpdate update = {});

    EffectSegment segment;
    EffectSegmentUpdate onUpdate;

    QString id() const override;
    std::vector<ParameterizableValue> values() const override;
    bool update(int identifier, const EntityValue& value) override;
};

// Identifier 0: the focused rectangle ("to"), free in its proportions.
class FocusEffectParametizable : public ParameterizableValueProtocol {
public:
    explicit FocusEffectParametizable(EffectSegment edited, EffectSegmentUpdate update = {});

    EffectSegment segment;
    EffectSegmentUpdate onUpdate;

    QString id() const override;
    std::vector<ParameterizableValue> values() const override;
    bool update(int identifier, const EntityValue& value) override;
};

// The move's own rule after its value `identifier` changed: keeps its rectangle and path together
// and inside the video; whether the overlay is to read them again (false for values of no move).
bool updateMoveEffect(MovieTrackSegmentValues& values, int identifier);

} // namespace corvane
