#pragma once

// The values of the timed effects of the timeline: a name and times, and for the kinds edited on
// the preview or in a popover their parameters (rectangles and points normalised to the video,
// 0…1 on each axis). A new segment takes its kind's defaults; a stored one is read from its
// settings entry and written back over that entry, so that what the timeline does not edit (the
// entry's properties, its entering and leaving, further numbers) stays as it was stored, and a
// parameter the user did not change is written as it came. A rectangle or path that the entry
// lacks is shown with its default (a document's are given them as it is read), and that default
// is written: the compositor draws a zoom, move or focus only from stored values, and it must
// draw what the row and the overlay show.

#include "Corvane/settings/EffectDefaults.h"
#include "Corvane/timeline/MovieTrackSegmentValues.h"
#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"

#include <QString>

#include <vector>

namespace corvane {

class MovieTrackSegmentEffectValues : public MovieTrackSegmentValues {
public:
    QString effectName;

    // The name and the times as stored (with their own time scale), then the parameters; the
    // minimum duration stays the kind's.
    void update(const EffectSettings& effect) override;
    // The stored entry (a new one for a new segment) with this segment's name, times and every
    // parameter that changed since it was read.
    std::shared_ptr<EffectSettings> effectSettings() const override;

protected:
    // The name, and a duration and minimum duration of `minimumSeconds` at time scale 600.
    MovieTrackSegmentEffectValues(QString name, double minimumSeconds);

    virtual void readParameters(const EffectSettings&) {}
    // `all`: a new segment, whose every parameter is written.
    virtual void writeParameters(EffectSettings&, bool /*all*/) const {}

private:
    std::shared_ptr<const EffectSettings> stored_;
};

class ZoomEffectValues : public MovieTrackSegmentEffectValues {
public:
    ZoomEffectValues();
    wren::Rect rectValue = defaultEffectRect();

protected:
    void readParameters(const EffectSettings& effect) override;
    void writeParameters(EffectSettings& effect, bool all) const override;

private:
    wren::Rect readRect_ = rectValue;
};

class MoveEffectValues : public MovieTrackSegmentEffectValues {
public:
    MoveEffectValues();
    wren::Rect rectValue = defaultEffectRect();
    std::vector<wren::Point> pointsValues = defaultMovePath();

protected:
    // A stored rectangle and path are taken together; where either is missing, both take the
    // defaults of a new move.
    void readParameters(const EffectSettings& effect) override;
    void writeParameters(EffectSettings& effect, bool all) const override;

private:
    wren::Rect readRect_ = rectValue;
    std::vector<wren::Point> readPoints_ = pointsValues;
};

class FocusEffectValues : public MovieTrackSegmentEffectValues {
public:
    FocusEffectValues();
    wren::Rect rectValue = defaultEffectRect();
    double dimmedValue = 0.5;
    double cornerRadius = 0;

protected:
    void readParameters(const EffectSettings& effect) override;
    // Both numbers, when either changed.
    void writeParameters(EffectSettings& effect, bool all) const override;

private:
    wren::Rect readRect_ = rectValue;
    double readDimmed_ = dimmedValue;
    double readCorner_ = cornerRadius;
};

class FollowMouseEffectValues : public MovieTrackSegmentEffectValues {
public:
    FollowMouseEffectValues();
    double zoomValue = 1.0;

protected:
    void readParameters(const EffectSettings& effect) override;
    void writeParameters(EffectSettings& effect, bool all) const override;

private:
    double readZoom_ = zoomValue;
};

// The camera bubble's effects have times only.
class AppearEffectValues : public MovieTrackSegmentEffectValues {
public:
    AppearEffectValues();
};

class DisappearEffectValues : public MovieTrackSegmentEffectValues {
public:
    DisappearEffectValues();
};

class HideEffectValues : public MovieTrackSegmentEffectValues {
public:
    HideEffectValues();
};

class FullscreenEffectValues : public MovieTrackSegmentEffectValues {
public:
    FullscreenEffectValues();
};

// Keeps a move's rectangle and path together after the value `identifier` changed (0: the
// rectangle, 1: the path): every point is kept where the rectangle centred on it stays inside the
// video, then the first point goes to the rectangle's centre (0), or the rectangle is centred on
// the first point (1). Other identifiers only keep the points inside. An empty path stays empty.
void keepMoveConsistent(MoveEffectValues& values, int identifier);

} // namespace corvane
