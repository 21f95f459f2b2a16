#include "Corvane/timeline/EffectParametizables.h"

#include "Corvane/settings/EffectSettings.h"
#include "Corvane/timeline/EffectSegmentValues.h"

namespace corvane {
namespace {

QString segmentId(const char* prefix, const EffectSegment& segment)
{
    return QString::fromLatin1(prefix) + QString::number(segment.id);
}

bool answer(const EffectSegmentUpdate& onUpdate, int identifier) { return onUpdate ? onUpdate(identifier) : false; }

// The one rectangle (identifier 0) of a zoom or a focus.
template <class Values>
bool updateRectangle(const EffectSegment& segment, const EffectSegmentUpdate& onUpdate, int identifier,
                     const EntityValue& value)
{
    const auto* rect = std::get_if<wren::Rect>(&value);
    if (!segment.effect || identifier != 0 || !rect) return false;
    Values values = Values::read(*segment.effect);
    values.rectValue = *rect;
    values.write(*segment.effect);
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
    if (!segment.effect) return {};
    return {{0, ZoomEffectValues::read(*segment.effect).rectValue, QStringLiteral("to"), true}};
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
    onUpdate = [effect = std::weak_ptr(segment.effect)](int identifier) {
        const std::shared_ptr<EffectSettings> held = effect.lock();
        return held && updateMoveEffect(*held, identifier);
    };
}

QString MoveEffectParametizable::id() const { return segmentId("MovieTrackMoveEffectSegment_", segment); }

std::vector<ParameterizableValue> MoveEffectParametizable::values() const
{
    if (!segment.effect) return {};
    const MoveEffectValues values = MoveEffectValues::read(*segment.effect);
    return {{0, values.rectValue, QStringLiteral("window"), true},
            {1, values.pointsValues, QStringLiteral("path"), false}};
}

bool MoveEffectParametizable::update(int identifier, const EntityValue& value)
{
    if (!segment.effect) return false;
    MoveEffectValues values = MoveEffectValues::read(*segment.effect);
    if (const auto* rect = std::get_if<wren::Rect>(&value); rect && identifier == 0) {
        values.rectValue = *rect;
    } else if (const auto* points = std::get_if<std::vector<wren::Point>>(&value); points && identifier == 1) {
        values.pointsValues = *points;
    } else {
        return false;
    }
    values.write(*segment.effect);
    return answer(onUpdate, identifier);
}

bool updateMoveEffect(EffectSettings& effect, int identifier)
{
    MoveEffectValues values = MoveEffectValues::read(effect);
    keepMoveConsistent(values, identifier);
    values.write(effect);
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
    if (!segment.effect) return {};
    return {{0, FocusEffectValues::read(*segment.effect).rectValue, QStringLiteral("to"), false}};
}

bool FocusEffectParametizable::update(int identifier, const EntityValue& value)
{
    return updateRectangle<FocusEffectValues>(segment, onUpdate, identifier, value);
}

} // namespace corvane
