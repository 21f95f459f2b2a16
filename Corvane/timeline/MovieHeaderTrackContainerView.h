#pragma once

#include "Corvane/timeline/MovieTrackView.h"

class QVBoxLayout;

namespace corvane {

class TimelineHeaderView;

// The fixed left column of the timeline, 150 points wide: the header strip level with the ruler,
// then the row headers level with their rows.
class MovieHeaderTrackContainerView : public MovieTrackView {
    Q_OBJECT

public:
    static constexpr int columnWidth = 150;

    explicit MovieHeaderTrackContainerView(QWidget* parent = nullptr);

    const bool showTimeline = true;
    TimelineHeaderView* headerTimelineView() const { return headerTimelineView_; }
    // Row headers go in order below the strip.
    void addHeader(QWidget* header);
    QVBoxLayout* stackView() const { return stackView_; }

    QSize sizeHint() const override;

private:
    void setupViews();

    TimelineHeaderView* headerTimelineView_ = nullptr;
    QVBoxLayout* stackView_ = nullptr;
};

} // namespace corvane
