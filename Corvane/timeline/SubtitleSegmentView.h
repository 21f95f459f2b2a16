#pragma once

#include "Corvane/timeline/MovieTrackSegmentSettingsView.h"

namespace corvane {

class SubtitleSettingsView;

// A subtitle on the subtitles row: titled with its text, with a gear that opens its
// text editor.
class SubtitleSegmentView : public MovieTrackSegmentSettingsView {
    Q_OBJECT

public:
    SubtitleSegmentView();
    // An open editor ends its editing while this segment is still whole.
    ~SubtitleSegmentView() override;

    // A new editor showing the text; the end of its editing stores a changed text while the
    // segment is still on its row.
    SubtitleSettingsView* makeSettingsView();
    MovieTrackSegmentSettingsBaseView* settingsView() override;
    void updateTitle() override;
};

} // namespace corvane
