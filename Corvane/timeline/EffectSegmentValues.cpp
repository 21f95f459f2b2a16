#include "Corvane/timeline/EffectSegmentValues.h"

#include "Corvane/settings/EffectSettings.h"

#include <algorithm>

namespace corvane {
namespace {

wren::Rect segmentRect(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
QRectF settingsRect(const wren::Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

// Into [low, high]; an empty range (a rectangle wider than the video) gives its middle.
double clampedInto(double value, double low, double high)
{
    if (low > high) return (low + high) / 2;
    return std::clamp(value, low, high);
}

} // namespace

ZoomEffectValues ZoomEffectValues::read(const EffectSettings& effect)
{
    ZoomEffectValues values;
    if (!effect.rectValues.empty()) values.rectValue = segmentRect(effect.rectValues.front());
    return values;
}

void ZoomEffectValues::write(EffectSettings& effect) const { effect.rectValues = {settingsRect(rectValue)}; }

MoveEffectValues MoveEffectValues::read(const EffectSettings& effect)
{
    MoveEffectValues values;
    // A rectangle without its path (or the reverse) is not a move: both take the defaults.
    if (effect.rectValues.empty() || effect.pointValues.empty()) return values;
    values.rectValue = segmentRect(effect.rectValues.front());
    values.pointsValues.clear();
    for (const QPointF& point : effect.pointValues) values.pointsValues.push_back({point.x(), point.y()});
    return values;
}

void MoveEffectValues::write(EffectSettings& effect) const
{
    effect.rectValues = {settingsRect(rectValue)};
    effect.pointValues.clear();
    for (const wren::Point& point : pointsValues) effect.pointValues.emplace_back(point.x, point.y);
}

FocusEffectValues FocusEffectValues::read(const EffectSettings& effect)
{
    FocusEffectValues values;
    if (!effect.rectValues.empty()) values.rectValue = segmentRect(effect.rectValues.front());
    if (!effect.floatValues.empty()) values.dimmedValue = effect.floatValues[0];
    if (effect.floatValues.size() >= 2) values.cornerRadius = effect.floatValues[1];
    return values;
}

void FocusEffectValues::write(EffectSettings& effect) const
{
    effect.rectValues = {settingsRect(rectValue)};
    effect.floatValues = {dimmedValue, cornerRadius};
}

void keepMoveConsistent(MoveEffectValues& values, int identifier)
{
    const wren::Size size = values.rectValue.size;
    const double halfWidth = size.width / 2;
    const double halfHeight = size.height / 2;
    for (wren::Point& point : values.pointsValues) {
        point.x = clampedInto(point.x, halfWidth, 1 - halfWidth);
        point.y = clampedInto(point.y, halfHeight, 1 - halfHeight);
    }
    // A path edited down to nothing has no first point to follow or lead.
    if (values.pointsValues.empty()) return;
    wren::Point& first = values.pointsValues.front();
    if (identifier == 0) first = values.rectValue.center();
    if (identifier == 1) values.rectValue.origin = size.origin(first);
}

} // namespace corvane
