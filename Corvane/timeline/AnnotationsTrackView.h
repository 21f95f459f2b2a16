#pragma once

#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/timeline/MovieTrackSegmentedView.h"

#include <memory>

namespace corvane {

// What the annotations row tells the timeline controller.
class AnnotationTrackViewDelegate : public MovieTrackSegmentedViewDelegate {
public:
    virtual void didSelectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) = 0;
};

// The annotations row: one segment per annotation of the document, whose moves and resizes set
// the annotation's time range. Annotations are made and deleted on the preview; the row follows
// the settings' list at each reload. A click selects the annotation on the preview and brings its
// segment to the front; segments never stay selected on the row. Annotations may overlap.
class AnnotationsTrackView : public MovieTrackSegmentedView {
    Q_OBJECT

public:
    explicit AnnotationsTrackView(QWidget* parent = nullptr);

    // True while the timeline reloads the row: no times are written then.
    bool avoidInformChanges = false;

    std::optional<double> trackHeight() const override { return 40; }
    // Makes the segments follow the settings' annotations: those that went are removed, new ones
    // appended, and every segment takes its annotation's times.
    void reloadSegments();
    // Writes the segments' times into their annotations and counts one change of the settings
    // when a time changed.
    void segmentsDidChange() override;
    // Brings the annotation's segment to the front, its selection unchanged.
    void bringToFront(const std::shared_ptr<AnnotationSettings>& annotation);

    void select(MovieTrackSegmentView& segment) override;
    SegmentRules::Room spaceAround(const MovieTrackSegmentView& segment) const override;

protected:
    void informDelegateOfSelection(MovieTrackSegmentView& segment) override;

private:
    void raise(MovieTrackSegmentView& segment);
};

} // namespace corvane
