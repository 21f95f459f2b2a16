#pragma once

#include "Corvane/timeline/MovieTrackSegmentedView.h"

namespace corvane {

// The subtitles row: one segment per subtitle. A context menu over empty room adds one; every
// change writes a new subtitles object into the settings, in the order the subtitles were added.
// Subtitles may overlap: only the row's ends limit a move or a resize.
class SubtitlesTrackView : public MovieTrackSegmentedView {
    Q_OBJECT

public:
    explicit SubtitlesTrackView(QWidget* parent = nullptr);

    // True while the timeline rebuilds the row: nothing is written then.
    bool avoidInformChanges = false;

    std::optional<double> trackHeight() const override { return 40; }
    MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values) override;
    // Writes the subtitles when they changed, then the base's handling.
    void segmentsDidChange() override;
    SegmentRules::Room spaceAround(const MovieTrackSegmentView& segment) const override;
    // "Add subtitle…" over empty room.
    std::unique_ptr<QMenu> menuForEvent(const QPoint& point) override;
    // A half-second "<Text>" around the point, when there is room.
    void addSubtitle(const QPointF& point);
};

} // namespace corvane
