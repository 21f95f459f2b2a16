#pragma once

#include "Corvane/timeline/MovieTrackHeaderView.h"

namespace corvane {

// The header of the subtitles row.
class SubtitlesHeaderTrackView : public MovieTrackHeaderView {
    Q_OBJECT

public:
    explicit SubtitlesHeaderTrackView(QWidget* parent = nullptr);
    void clearAll() override;
};

} // namespace corvane
