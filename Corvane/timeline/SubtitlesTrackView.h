#pragma once

#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/MovieTrackSegmentedView.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace corvane {

class SegmentLoading;

// The subtitles row: one segment per subtitle. A context menu over empty room adds one; every
// change writes a new subtitles object into the settings, in the order the subtitles were added.
// Subtitles may overlap: only the row's ends limit a move or a resize. A long list is shown over
// several turns of the event loop, as the effects rows show theirs.
class SubtitlesTrackView : public MovieTrackSegmentedView {
    Q_OBJECT

public:
    explicit SubtitlesTrackView(QWidget* parent = nullptr);

    // True while the timeline rebuilds the row: nothing is written then.
    bool avoidInformChanges = false;

    // Rebuilds the segments from the settings without writing them: the first ones at once, the
    // rest over the next turns of the event loop. Until a subtitle has its segment, a change
    // writes it in its stored place.
    void reloadSegments();
    // Whether stored subtitles still wait for their segments.
    bool isLoadingSegments() const;

    std::optional<double> trackHeight() const override { return 40; }
    MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values) override;
    // Writes the subtitles when they changed, then the base's handling.
    void segmentsDidChange() override;
    SegmentRules::Room spaceAround(const MovieTrackSegmentView& segment) const override;
    // "Add subtitle…" over empty room.
    std::unique_ptr<QMenu> menuForEvent(const QPoint& point) override;
    // A half-second "<Text>" around the point, when there is room.
    void addSubtitle(const QPointF& point);

private:
    MovieTrackSegmentView* showStoredSubtitle(std::size_t index);
    std::vector<Subtitle> currentSubtitles();

    // The stored subtitles as last loaded: those without a segment yet are written from here.
    std::shared_ptr<const SubtitlesObject> loaded_;
    SegmentLoading* loading_ = nullptr;
};

} // namespace corvane
