#pragma once

// The values of an effect segment that the overlay edits, and the adapters of the effect kinds
// that have any: a zoom's and a focus's rectangle, a move's rectangle and path.

#include "Corvane/annotations/BaseEntity.h"

#include <QString>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace corvane {

class MovieTrackSegmentValues;

// One value of an edited object, in coordinates normalised to 0…1.
struct ParameterizableValue {
    int identifier = 0;
    std::variant<wren::Rect, std::vector<wren::Point>> value;
    QString label;
    bool keepRatio = false;
};

class ParameterizableValueProtocol {
public:
    virtual ~ParameterizableValueProtocol() = default;
    virtual QString id() const = 0;
    // Read from the segment at each call.
    virtual std::vector<ParameterizableValue> values() const = 0;
    // Writes a value; whether the overlay is to read every value again.
    virtual bool update(int identifier, const EntityValue& value) = 0;
};

// The segment of an effect track that an adapter edits: its id and its values, which the adapter
// reads and writes in place before its kind has the row write them.
struct EffectSegment {
    std::uint64_t id = 0;
    std::shared_ptr<MovieTrackSegmentValues> values;
};

} // namespace corvane
