#pragma once

#include "Corvane/timeline/MovieTrackSegmentedView.h"

#include <optional>

namespace corvane {

class ParameterizableValueProtocol;

// A row whose selected segment is edited on the preview: selecting a segment hands the overlay
// the segment's editable object under the row's owner name, deselecting takes it back.
class MovieParametizableTrackView : public MovieTrackSegmentedView {
    Q_OBJECT

public:
    using MovieTrackSegmentedView::MovieTrackSegmentedView;

    // The segment whose object the overlay shows.
    QPointer<MovieTrackSegmentView> currentParametizableView;

    // The owner name under which the row hands objects to the overlay; none: the row takes no part.
    virtual std::optional<QString> parametizableIdentifier() const { return std::nullopt; }
    // The editable object of a segment; none here.
    virtual std::shared_ptr<ParameterizableValueProtocol> parameterizable(MovieTrackSegmentView*) const
    {
        return nullptr;
    }
    // Forgets the edited segment and stops the overlay's editing of this row's object.
    void stopParametizableEditing();

    void select(MovieTrackSegmentView& segment) override;
    void deselect(MovieTrackSegmentView& segment) override;
    void deselectAll() override;
};

} // namespace corvane
