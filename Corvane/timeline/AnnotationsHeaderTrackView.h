#pragma once

#include "Corvane/timeline/MovieTrackHeaderView.h"

namespace corvane {

// The header of the annotations row.
class AnnotationsHeaderTrackView : public MovieTrackHeaderView {
    Q_OBJECT

public:
    explicit AnnotationsHeaderTrackView(QWidget* parent = nullptr);
    void clearAll() override;
};

} // namespace corvane
