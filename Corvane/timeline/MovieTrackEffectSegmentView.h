#pragma once

#include "Corvane/timeline/MovieTrackSegmentView.h"

namespace corvane {

class MovieTrackSegmentSettingsBaseView;

// The segment of a timed effect, titled with the effect's name (which names its kind to the
// row), with a gear that the kinds with settings show.
class MovieTrackEffectSegmentView : public MovieTrackSegmentView {
    Q_OBJECT

public:
    using MovieTrackSegmentView::MovieTrackSegmentView;

    // A fresh settings view for the popover; none in this class.
    virtual MovieTrackSegmentSettingsBaseView* effectSettingsView() { return nullptr; }
    // Shows a fresh settings view beside the gear; nothing without one. The popover, or none.
    WFPopover* showEffectSettings();

    // The effect's name; empty for values of no effect.
    void updateTitle() override;

protected:
    void showSettingsFromButton() override { showEffectSettings(); }
};

// The main video's effect segments, one class per kind.
class EffectSegmentView : public MovieTrackEffectSegmentView {
    Q_OBJECT

public:
    using MovieTrackEffectSegmentView::MovieTrackEffectSegmentView;
};

class ZoomEffectSegmentView : public EffectSegmentView {
    Q_OBJECT

public:
    using EffectSegmentView::EffectSegmentView;
};

class MoveEffectSegmentView : public EffectSegmentView {
    Q_OBJECT

public:
    using EffectSegmentView::EffectSegmentView;
};

// Its popover sets the dimming and the corner radius.
class FocusEffectSegmentView : public EffectSegmentView {
    Q_OBJECT

public:
    FocusEffectSegmentView();
    MovieTrackSegmentSettingsBaseView* effectSettingsView() override;
};

// Its popover sets the zoom factor.
class FollowMouseEffectSegmentView : public EffectSegmentView {
    Q_OBJECT

public:
    FollowMouseEffectSegmentView();
    MovieTrackSegmentSettingsBaseView* effectSettingsView() override;
};

// The camera bubble's effects.
class CommentEffectSegmentView : public MovieTrackEffectSegmentView {
    Q_OBJECT

public:
    using MovieTrackEffectSegmentView::MovieTrackEffectSegmentView;
};

} // namespace corvane
