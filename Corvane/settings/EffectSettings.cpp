/*
 * Converts an effect between the core's attributes and the form the timeline edits, one method for
 * each direction. Start time and duration change type on the way, through settingsTime() and
 * modelTime(), while the enter and exit durations stay MediaTime. Those two are checked for finite
 * values when loaded, not when handed out, so a value set on the object in between leaves as it
 * stands.
 */
#include "Corvane/settings/EffectSettings.h"

#include "Corvane/settings/SettingsTime.h"

#include <cmath>

namespace corvane {

namespace {

// A stored time that is no number would make the document unwritable: it becomes 0.
MediaTime finiteTime(const MediaTime& time)
{
    // The time scale is kept when the value is replaced: NaN with a scale of 600 becomes 0 with a
    // scale of 600.
    if (std::isfinite(time.value)) return time;
    return {0, time.timeScale};
}

} // namespace

EffectAttributes EffectSettings::effectAttributes() const
{
    EffectAttributes attributes;
    attributes.effectName = effectName.toStdString();
    attributes.startTime = modelTime(startTime);
    attributes.duration = modelTime(duration);
    attributes.enterDuration = enterDuration;
    attributes.exitDuration = exitDuration;
    attributes.enterTimingFunction = enterTimingFunction;
    attributes.exitTimingFunction = exitTimingFunction;
    for (const QRectF& rect : rectValues) attributes.rectValues.push_back({{rect.x(), rect.y()}, {rect.width(), rect.height()}});
    for (const QPointF& point : pointValues) attributes.pointValues.push_back({point.x(), point.y()});
    attributes.floatValues = floatValues;
    for (auto [key, value] : properties.asKeyValueRange()) attributes.properties.emplace(key.toStdString(), value.toStdString());
    return attributes;
}

void EffectSettings::update(const EffectAttributes& attributes)
{
    effectName = QString::fromStdString(attributes.effectName);
    startTime = settingsTime(attributes.startTime);
    duration = settingsTime(attributes.duration);
    // The loops below append, so without the clear() calls a second update would leave the earlier
    // effect's rectangles and points in front of the new ones.
    rectValues.clear();
    for (const wren::Rect& rect : attributes.rectValues) rectValues.emplace_back(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    pointValues.clear();
    for (const wren::Point& point : attributes.pointValues) pointValues.emplace_back(point.x, point.y);
    floatValues = attributes.floatValues;
    properties.clear();
    for (const auto& [key, value] : attributes.properties) properties.insert(QString::fromStdString(key), QString::fromStdString(value));
    enterDuration = finiteTime(attributes.enterDuration);
    exitDuration = finiteTime(attributes.exitDuration);
    enterTimingFunction = attributes.enterTimingFunction;
    exitTimingFunction = attributes.exitTimingFunction;
}

} // namespace corvane
