#pragma once

#include "Corvane/timeline/MovieTrackHeaderView.h"

namespace corvane {

// The header of the main video's effects row.
class EffectsHeaderTrack : public MovieTrackHeaderView {
    Q_OBJECT

public:
    explicit EffectsHeaderTrack(QWidget* parent = nullptr);
    void clearAll() override;
};

} // namespace corvane
