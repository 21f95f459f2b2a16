#pragma once

// Small conversions between the settings object's property values and the core's values.

#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/settings/EffectSettings.h"
#include "CorvaneCore/model/values/Image.h"
#include "commons/geometry/Geometry.h"

#include <QImage>
#include <QPointF>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace corvane {

// Whether a whole number of that size fits a signed 64-bit integer (false for NaN and infinities).
bool fitsInt64(double wholeNumber);

// The index when it is one of a list of that size, else 0: a stored index from outside the
// panels never reaches past the list.
std::size_t validIndex(qint64 index, std::size_t size);

// The index of the first option equal to the value; 0 when none is.
template <class T>
qint64 indexIn(const std::vector<T>& options, const T& value)
{
    const auto found = std::ranges::find(options, value);
    return found == options.end() ? 0 : static_cast<qint64>(found - options.begin());
}

inline wren::Point modelPoint(const QPointF& point) { return {point.x(), point.y()}; }
inline QPointF settingsPoint(const wren::Point& point) { return {point.x, point.y}; }

// A null picture is no image at all.
std::optional<Image> modelImage(const QImage& picture);
// An absent image or one without a picture is the null picture.
QImage settingsImage(const std::optional<Image>& image);

// New reference forms for the values, in order, and the values of the reference forms (an empty
// entry gives nothing).
EffectSettingsList effectSettingsList(const std::vector<EffectAttributes>& effects);
std::vector<EffectAttributes> effectAttributesList(const EffectSettingsList& effects);
// The same, each entry that `before` holds too (the very entry, not an equal one) taking its value
// from `beforeMade`, what `before` gave: only the entries new to the list are converted.
std::vector<EffectAttributes> effectAttributesList(const EffectSettingsList& effects, const EffectSettingsList& before,
                                                   const std::vector<EffectAttributes>& beforeMade);
AnnotationSettingsList annotationSettingsList(const std::vector<AnnotationAttributes>& annotations);
std::vector<AnnotationAttributes> annotationAttributesList(const AnnotationSettingsList& annotations);

} // namespace corvane
