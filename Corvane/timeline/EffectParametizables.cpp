/*
 * Lets an editor read and write the parameters of a zoom, move or focus segment as numbered
 * values. Reading casts the segment's values to the expected kind and gives an empty list when
 * they are of another. Writing checks kind, identifier and value type first, then stores, and
 * finally returns what onUpdate answers. Each object holds its own copy of the segment, but the
 * values behind it are shared, so an edit reaches every holder of the same values.
 */
#include "Corvane/timeline/EffectParametizables.h"

#include "Corvane/timeline/EffectSegmentValues.h"

namespace corvane {
namespace {

QString segmentId(const char* prefix, const EffectSegment& segment)
{
    return QString::fromLatin1(prefix) + QString::number(segment.id);
}

// With no callback the edit is still stored, but the caller is told not to read again.
bool answer(const EffectSegmentUpdate& onUpdate, int identifier) { return onUpdate ? onUpdate(identifier) : false; }

// Null both for missing values and for values of another kind, since dynamic_cast passes a null
// pointer through; callers need one check for the two cases.
template <class Values>
Values* valuesOf(const EffectSegment& segment)
{
    return dynamic_cast<Values*>(segment.values.get());
}

// The one rectangle (identifier 0) of a zoom or a focus.
template <class Values>
bool updateRectangle(const EffectSegment& segment, const EffectSegmentUpdate& onUpdate, int identifier,
                     const EntityValue& value)
{
    const auto* rect = std::get_if<wren::Rect>(&value);
    Values* values = valuesOf<Values>(segment);
    // Everything is checked before the write, so a refused update leaves the rectangle as it was
    // and never reaches onUpdate.
    if (!values || identifier != 0 || !rect) return false;
    values->rectValue = *rect;
    return answer(onUpdate, 0);
}

} // namespace

// ---------------------------------------------------------------- zoom

ZoomEffectParametizable::ZoomEffectParametizable(EffectSegment edited, EffectSegmentUpdate update)
    : segment(std::move(edited)), onUpdate(std::move(update))
{
}

QString ZoomEffectParametizable::id() const { return segmentId("MovieTrackZoomEffectSegment_", segment); }

std::vector<ParameterizableValue> ZoomEffectParametizable::values() const
{
    const auto* values = valuesOf<ZoomEffectValues>(segment);
    if (!values) return {};
    return {{0, values->rectValue, QStringLiteral("to"), true}};
}

bool ZoomEffectParametizable::update(int identifier, const EntityValue& value)
{
    return updateRectangle<ZoomEffectValues>(segment, onUpdate, identifier, value);
}

// ---------------------------------------------------------------- move

MoveEffectParametizable::MoveEffectParametizable(EffectSegment edited, EffectSegmentUpdate update)
    : segment(std::move(edited)), onUpdate(std::move(update))
{
    if (onUpdate) return;
    // The lambda holds the values weakly and does not capture `this`. A copy of this object can
    // therefore use its callback after the first one is gone, and a callback that outlives the
    // values answers false.
    onUpdate = [values = std::weak_ptr(segment.values)](int identifier) {
        const std::shared_ptr<MovieTrackSegmentValues> held = values.lock();
        return held && updateMoveEffect(*held, identifier);
    };
}

QString MoveEffectParametizable::id() const { return segmentId("MovieTrackMoveEffectSegment_", segment); }

std::vector<ParameterizableValue> MoveEffectParametizable::values() const
{
    const auto* values = valuesOf<MoveEffectValues>(segment);
    if (!values) return {};
    return {{0, values->rectValue, QStringLiteral("window"), true},
            {1, values->pointsValues, QStringLiteral("path"), false}};
}

bool MoveEffectParametizable::update(int identifier, const EntityValue& value)
{
    auto* values = valuesOf<MoveEffectValues>(segment);
    if (!values) return false;
    // Identifier and type must match: a path sent as 0, or a rectangle sent as 1, ends in the last
    // branch with nothing changed.
    if (const auto* rect = std::get_if<wren::Rect>(&value); rect && identifier == 0) {
        values->rectValue = *rect;
    } else if (const auto* points = std::get_if<std::vector<wren::Point>>(&value); points && identifier == 1) {
        values->pointsValues = *points;
    } else {
        return false;
    }
    // Runs after the store because the move's own rule reads the new value from the segment to
    // adjust the other one.
    return answer(onUpdate, identifier);
}

bool updateMoveEffect(MovieTrackSegmentValues& values, int identifier)
{
    auto* move = dynamic_cast<MoveEffectValues*>(&values);
    if (!move) return false;
    // The answer is true even if nothing had to be adjusted.
    keepMoveConsistent(*move, identifier);
    return true;
}

// ---------------------------------------------------------------- focus

FocusEffectParametizable::FocusEffectParametizable(EffectSegment edited, EffectSegmentUpdate update)
    : segment(std::move(edited)), onUpdate(std::move(update))
{
}

QString FocusEffectParametizable::id() const { return segmentId("FocusEffectSegment_", segment); }

std::vector<ParameterizableValue> FocusEffectParametizable::values() const
{
    const auto* values = valuesOf<FocusEffectValues>(segment);
    if (!values) return {};
    return {{0, values->rectValue, QStringLiteral("to"), false}};
}

bool FocusEffectParametizable::update(int identifier, const EntityValue& value)
{
    return updateRectangle<FocusEffectValues>(segment, onUpdate, identifier, value);
}

} // namespace corvane
