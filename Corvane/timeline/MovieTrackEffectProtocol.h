#pragma once

// The timed effects as the timeline offers them: four on the main video (zoom, move, follow the
// mouse, focus) and four on the camera bubble (appear, disappear, hide, full screen). A kind makes
// the values of a new segment, the view that shows them, and, for those edited on the preview,
// the object the overlay edits.

#include "Corvane/timeline/ParameterizableValue.h"

#include <QString>

#include <memory>
#include <vector>

namespace corvane {

class MovieTrackSegmentEffectValues;
class MovieTrackSegmentValues;
class MovieTrackSegmentView;

class MovieTrackEffectProtocol {
public:
    virtual ~MovieTrackEffectProtocol() = default;

    // The effect's name: also the menu's key and the name stored in the settings.
    QString effectName;
    QString name() const { return effectName; }
    // "Corvane.ZoomEffect" and so on.
    virtual QString kindName() const = 0;

    // New values with the kind's defaults.
    virtual std::shared_ptr<MovieTrackSegmentEffectValues> makeValues() const = 0;
    // The view of the values; none when they are not what the kind shows.
    virtual MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values) const = 0;
    // The object the overlay edits for the segment; none for kinds edited elsewhere, and for a
    // segment of another kind.
    virtual std::shared_ptr<ParameterizableValueProtocol> parameterizable(MovieTrackSegmentView* segment) const;
};

// The kinds of the main video's row, in menu order.
std::vector<std::unique_ptr<MovieTrackEffectProtocol>> mainVideoEffectKinds();
// The kinds of the camera bubble's row, in menu order.
std::vector<std::unique_ptr<MovieTrackEffectProtocol>> commentEffectKinds();

} // namespace corvane
