/*
 * Lays out a fixed-width column in one vertical box: the header strip on top, the row headers
 * added later beneath it, and a closing stretch that takes up the spare height.
 */
#include "Corvane/timeline/MovieHeaderTrackContainerView.h"

#include "Corvane/timeline/TimelineHeaderView.h"
#include "Corvane/timeline/TimelineRules.h"

#include <QVBoxLayout>

namespace corvane {

MovieHeaderTrackContainerView::MovieHeaderTrackContainerView(QWidget* parent) : MovieTrackView(parent) { setupViews(); }

void MovieHeaderTrackContainerView::setupViews()
{
    setAccessibleName(tr("Track headers"));
    setFixedWidth(columnWidth);
    stackView_ = new QVBoxLayout(this);
    stackView_->setContentsMargins(0, 0, 0, 0);
    stackView_->setSpacing(0);
    headerTimelineView_ = new TimelineHeaderView;
    // Level with the ruler, so that the headers line up with their rows.
    headerTimelineView_->setFixedHeight(showTimeline ? qRound(TimelineRules::rulerHeight) : 0);
    stackView_->addWidget(headerTimelineView_);
    stackView_->addStretch(1);
}

void MovieHeaderTrackContainerView::addHeader(QWidget* header)
{
    // The stretch is the layout's last item, so count() - 1 is the slot just before it: with only
    // strip and stretch the count is 2 and the first header goes in at index 1.
    stackView_->insertWidget(stackView_->count() - 1, header);
}

QSize MovieHeaderTrackContainerView::sizeHint() const { return {columnWidth, MovieTrackView::sizeHint().height()}; }

} // namespace corvane
