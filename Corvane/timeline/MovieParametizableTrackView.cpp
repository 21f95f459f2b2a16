/*
 * Couples the row's selection to the overlay controller: selecting hands over a segment's object,
 * deselecting takes it back. All of this is skipped when the row has no owner name, and the
 * controller may be absent. The base class's own selection work runs in either case, after the
 * overlay has been dealt with.
 */
#include "Corvane/timeline/MovieParametizableTrackView.h"

#include "Corvane/timeline/ParameterizableViewController.h"

namespace corvane {

void MovieParametizableTrackView::stopParametizableEditing()
{
    const std::optional<QString> owner = parametizableIdentifier();
    if (!owner) return;
    // Cleared whether or not there is a controller, so the row never goes on naming a segment
    // whose editing has stopped.
    currentParametizableView = nullptr;
    if (ParameterizableViewController* controller = parametizableViewController())
        controller->setParameterizableObject(nullptr, *owner);
}

void MovieParametizableTrackView::select(MovieTrackSegmentView& segment)
{
    if (const std::optional<QString> owner = parametizableIdentifier()) {
        currentParametizableView = &segment;
        if (ParameterizableViewController* controller = parametizableViewController())
            controller->setParameterizableObject(parameterizable(&segment), *owner);
    }
    MovieTrackSegmentedView::select(segment);
}

void MovieParametizableTrackView::deselect(MovieTrackSegmentView& segment)
{
    if (const std::optional<QString> owner = parametizableIdentifier()) {
        currentParametizableView = nullptr;
        if (ParameterizableViewController* controller = parametizableViewController())
            controller->removeParameterizableObject(parameterizable(&segment), *owner);
    }
    MovieTrackSegmentedView::deselect(segment);
}

void MovieParametizableTrackView::deselectAll()
{
    // Comes before the base class drops the selection, and clears the overlay by owner name alone,
    // with no need for the segment.
    stopParametizableEditing();
    MovieTrackSegmentedView::deselectAll();
}

} // namespace corvane
