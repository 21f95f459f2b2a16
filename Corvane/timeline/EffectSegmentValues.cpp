/*
 * Converts between stored effect entries and the values edited on the timeline. update takes the
 * name, the times and a snapshot of the whole entry, then readParameters fills the kind's own
 * fields and remembers them in the read copies. effectSettings starts from that snapshot, and
 * writeParameters compares the fields with the read copies to decide what to overwrite. A segment
 * that was never given an entry has no snapshot, so its parameters are all written. Separately,
 * keepMoveConsistent ties a move's rectangle to its path after an edit.
 */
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
    // std::clamp is undefined when low exceeds high, so that case is settled first. A rectangle
    // 1.2 wide gives the range 0.6 to 0.4, and its centre goes to 0.5.
    if (low > high) return (low + high) / 2;
    return std::clamp(value, low, high);
}

// The first entry becomes `value`; the others stay.
template <class T>
void setFirst(std::vector<T>& list, T value)
{
    if (list.empty())
        list.push_back(std::move(value));
    else
        list.front() = std::move(value);
}

// Grows the list with zeros up to `index` but never shortens it: index 1 in an empty list gives
// {0, value}, while numbers past the index survive.
void setNumber(std::vector<double>& numbers, std::size_t index, double value)
{
    if (numbers.size() <= index) numbers.resize(index + 1, 0.0);
    numbers[index] = value;
}

RationalTime seconds(double value) { return RationalTime::fromSeconds(value, 600); }

} // namespace

// ---------------------------------------------------------------- every effect

MovieTrackSegmentEffectValues::MovieTrackSegmentEffectValues(QString name, double minimumSeconds)
    : effectName(std::move(name))
{
    // Both durations start equal, so a new segment begins at its minimum length.
    minimumDuration = seconds(minimumSeconds);
    duration = minimumDuration;
}

void MovieTrackSegmentEffectValues::update(const EffectSettings& effect)
{
    startTime = effect.startTime;
    duration = effect.duration;
    effectName = effect.effectName;
    // A copy, so that changing the caller's entry afterwards does not alter what effectSettings
    // builds on.
    stored_ = std::make_shared<const EffectSettings>(effect);
    readParameters(effect);
}

std::shared_ptr<EffectSettings> MovieTrackSegmentEffectValues::effectSettings() const
{
    // Each call works on a fresh copy of the snapshot. The result can be changed freely, and
    // repeated calls start from the same base, because only update replaces the snapshot.
    auto effect = stored_ ? std::make_shared<EffectSettings>(*stored_) : std::make_shared<EffectSettings>();
    effect->effectName = effectName;
    effect->startTime = startTime;
    effect->duration = duration;
    writeParameters(*effect, !stored_);
    return effect;
}

// ---------------------------------------------------------------- zoom

ZoomEffectValues::ZoomEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("zoom"), 2) {}

void ZoomEffectValues::readParameters(const EffectSettings& effect)
{
    rectValue = effect.rectValues.empty() ? defaultEffectRect() : segmentRect(effect.rectValues.front());
    // Also remembers a default that stood in for a missing rectangle, so the comparison alone
    // cannot tell that the entry had none.
    readRect_ = rectValue;
}

void ZoomEffectValues::writeParameters(EffectSettings& effect, bool all) const
{
    // The last test catches an entry without a rectangle: its default equals readRect_ and would
    // otherwise go unwritten.
    if (all || rectValue != readRect_ || effect.rectValues.empty()) setFirst(effect.rectValues, settingsRect(rectValue));
}

// ---------------------------------------------------------------- move

MoveEffectValues::MoveEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("move"), 2) {}

void MoveEffectValues::readParameters(const EffectSettings& effect)
{
    // A fresh object supplies the defaults, which keeps them stated only in the member
    // initialisers.
    const MoveEffectValues defaults;
    rectValue = defaults.rectValue;
    pointsValues = defaults.pointsValues;
    // An entry with a rectangle but no points keeps the default rectangle too, so that the pair
    // still belongs together.
    if (!effect.rectValues.empty() && !effect.pointValues.empty()) {
        rectValue = segmentRect(effect.rectValues.front());
        pointsValues.clear();
        for (const QPointF& point : effect.pointValues) pointsValues.push_back({point.x(), point.y()});
    }
    readRect_ = rectValue;
    readPoints_ = pointsValues;
}

void MoveEffectValues::writeParameters(EffectSettings& effect, bool all) const
{
    // An entry that lacked either was read as a new move: both are written.
    all = all || effect.rectValues.empty() || effect.pointValues.empty();
    // Only the first rectangle is replaced, whereas the path below is cleared and rewritten whole,
    // since its number of points may have changed.
    if (all || rectValue != readRect_) setFirst(effect.rectValues, settingsRect(rectValue));
    if (!all && pointsValues == readPoints_) return;
    effect.pointValues.clear();
    for (const wren::Point& point : pointsValues) effect.pointValues.emplace_back(point.x, point.y);
}

void keepMoveConsistent(MoveEffectValues& values, int identifier)
{
    const wren::Size size = values.rectValue.size;
    const double halfWidth = size.width / 2;
    const double halfHeight = size.height / 2;
    for (wren::Point& point : values.pointsValues) {
        // Half the size is the least distance a centre may have from an edge. With a width of 0.5,
        // x stays within 0.25 to 0.75, so a point at 0.9 moves to 0.75.
        point.x = clampedInto(point.x, halfWidth, 1 - halfWidth);
        point.y = clampedInto(point.y, halfHeight, 1 - halfHeight);
    }
    // A path edited down to nothing has no first point to follow or lead.
    if (values.pointsValues.empty()) return;
    wren::Point& first = values.pointsValues.front();
    if (identifier == 0) first = values.rectValue.center();
    // Relies on the loop having clamped the first point: at x 0.75 with a width of 0.5 the origin
    // becomes 0.5, and the right edge lies exactly at 1.
    if (identifier == 1) values.rectValue.origin = size.origin(first);
}

// ---------------------------------------------------------------- focus

FocusEffectValues::FocusEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("focus"), 2) {}

void FocusEffectValues::readParameters(const EffectSettings& effect)
{
    rectValue = effect.rectValues.empty() ? defaultEffectRect() : segmentRect(effect.rectValues.front());
    // Slot 0 holds the dimming and slot 1 the corner radius. The two are defaulted separately, so
    // an entry with a single number keeps its dimming and gets radius 0.
    dimmedValue = effect.floatValues.empty() ? 0.5 : effect.floatValues[0];
    cornerRadius = effect.floatValues.size() >= 2 ? effect.floatValues[1] : 0.0;
    readRect_ = rectValue;
    readDimmed_ = dimmedValue;
    readCorner_ = cornerRadius;
}

void FocusEffectValues::writeParameters(EffectSettings& effect, bool all) const
{
    if (all || rectValue != readRect_ || effect.rectValues.empty()) setFirst(effect.rectValues, settingsRect(rectValue));
    // Missing numbers are not filled in while both values are unchanged, unlike a missing
    // rectangle above.
    if (!all && dimmedValue == readDimmed_ && cornerRadius == readCorner_) return;
    setNumber(effect.floatValues, 0, dimmedValue);
    setNumber(effect.floatValues, 1, cornerRadius);
}

// ---------------------------------------------------------------- follow the mouse

FollowMouseEffectValues::FollowMouseEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("followmouse"), 2)
{
}

void FollowMouseEffectValues::readParameters(const EffectSettings& effect)
{
    zoomValue = effect.floatValues.empty() ? 1.0 : effect.floatValues[0];
    readZoom_ = zoomValue;
}

void FollowMouseEffectValues::writeParameters(EffectSettings& effect, bool all) const
{
    // An entry without a number stays without one until the zoom differs from the 1.0 it was read
    // as.
    if (all || zoomValue != readZoom_) setNumber(effect.floatValues, 0, zoomValue);
}

// ---------------------------------------------------------------- the camera bubble

AppearEffectValues::AppearEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("appear"), 1) {}
DisappearEffectValues::DisappearEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("disappear"), 1) {}
HideEffectValues::HideEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("hide"), 2) {}
FullscreenEffectValues::FullscreenEffectValues() : MovieTrackSegmentEffectValues(QStringLiteral("fullscreen"), 2) {}

} // namespace corvane
