/*
 * Keeps the annotations row and the settings' annotations in step. reloadSegments() carries the
 * model to the row: it matches segments to annotations by pointer, drops and adds what differs,
 * then copies the times. segmentsDidChange() carries times back after an edit and raises the
 * update count. While avoidInformChanges is set the way back is closed, so a reload cannot write
 * half-updated times into the model.
 */
#include "Corvane/timeline/AnnotationsTrackView.h"

#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/AnnotationValues.h"

#include <algorithm>
#include <unordered_set>

namespace corvane {
namespace {

const AnnotationValues* annotationValues(const MovieTrackSegmentView& segment)
{
    // Null when the segment has no values or values of another kind; callers test for it.
    return dynamic_cast<const AnnotationValues*>(segment.segmentValues().get());
}

} // namespace

AnnotationsTrackView::AnnotationsTrackView(QWidget* parent) : MovieTrackSegmentedView(parent) {}

void AnnotationsTrackView::reloadSegments()
{
    if (!settingsObject()) return removeAllSegments();
    const AnnotationSettingsList& annotations = settingsObject()->annotations();
    // Segments whose annotation is no longer listed go; the others stay as they are.
    const std::unordered_set<const AnnotationSettings*> listed = [&] {
        std::unordered_set<const AnnotationSettings*> all;
        for (const std::shared_ptr<AnnotationSettings>& annotation : annotations) all.insert(annotation.get());
        return all;
    }();
    // Collected first and released after the loop, so the list being walked does not change under
    // it.
    std::vector<MovieTrackSegmentView*> gone;
    std::unordered_set<const AnnotationSettings*> shown;
    for (MovieTrackSegmentView* segment : segments()) {
        const AnnotationValues* values = annotationValues(*segment);
        // Segments are matched by the annotation's address, not its content: an equal copy in the
        // list counts as a new annotation and gets a new segment.
        if (!values || !values->annotation || !listed.contains(values->annotation.get())) gone.push_back(segment);
        else shown.insert(values->annotation.get());
    }
    releaseSegments(gone);
    for (const std::shared_ptr<AnnotationSettings>& annotation : annotations) {
        // insert() reports false for an annotation that already has a segment, and also for a
        // second entry of the same one, so a list of A, A, B yields two segments.
        if (!annotation || !shown.insert(annotation.get()).second) continue;
        auto values = std::make_shared<AnnotationValues>();
        // A starting value only: the loop below replaces the duration with the annotation's own,
        // while the minimum stays.
        values->duration = AppConfig::defaultDuration;
        values->minimumDuration = AppConfig::defaultDuration;
        values->annotation = annotation;
        auto* view = new MovieTrackSegmentView;
        view->setSegmentValues(values);
        view->setDelegate(this);
        appendSegmentView(*view, values);
    }
    // Moved or resized annotations: the segments follow the model.
    for (MovieTrackSegmentView* segment : segments()) {
        const auto values = std::dynamic_pointer_cast<AnnotationValues>(segment->segmentValues());
        // Neither pointer is tested: segments without an annotation were released above, and the
        // new ones were given theirs.
        values->startTime = values->annotation->startTime;
        values->duration = values->annotation->duration;
    }
    layoutSegments();
    updateInfosVisibility();
}

void AnnotationsTrackView::segmentsDidChange()
{
    if (!avoidInformChanges) {
        bool changed = false;
        for (const MovieTrackSegmentView* segment : segments()) {
            const AnnotationValues* values = annotationValues(*segment);
            if (!values || !values->annotation) continue;
            AnnotationSettings& annotation = *values->annotation;
            // Unchanged times are skipped, so a notice that moved nothing leaves the update count
            // alone.
            if (annotation.startTime == values->startTime && annotation.duration == values->duration) continue;
            annotation.startTime = values->startTime;
            annotation.duration = values->duration;
            changed = true;
        }
        // The document notices through the count.
        if (changed && settingsObject()) settingsObject()->setUpdateCount(settingsObject()->updateCount() + 1);
    }
    // The base class is told even when writing back is held off.
    MovieTrackSegmentedView::segmentsDidChange();
}

void AnnotationsTrackView::raise(MovieTrackSegmentView& segment)
{
    // Overlapping segments show the raised one on top; the list keeps its order.
    raiseSegment(segment);
}

void AnnotationsTrackView::select(MovieTrackSegmentView& segment)
{
    // Clears the row's selection and sets none: the segment is only raised.
    deselectAll();
    raise(segment);
}

void AnnotationsTrackView::bringToFront(const std::shared_ptr<AnnotationSettings>& annotation)
{
    const auto found = std::ranges::find_if(segments(), [&](const MovieTrackSegmentView* segment) {
        const AnnotationValues* values = annotationValues(*segment);
        // Testing the argument too keeps a null annotation from matching a segment that has none.
        return values && annotation && values->annotation == annotation;
    });
    if (found != segments().end()) raise(**found);
}

void AnnotationsTrackView::informDelegateOfSelection(MovieTrackSegmentView& segment)
{
    const AnnotationValues* values = annotationValues(segment);
    if (!values || !values->annotation) return;
    // A delegate that is not an AnnotationTrackViewDelegate is passed over silently.
    if (auto* told = dynamic_cast<AnnotationTrackViewDelegate*>(delegate)) told->didSelectAnnotation(values->annotation);
}

SegmentRules::Room AnnotationsTrackView::spaceAround(const MovieTrackSegmentView& segment) const
{
    // Neighbours set no limit because annotations may overlap; only the ends of the row do.
    return roomToRowEnds(segment);
}

} // namespace corvane
