#pragma once

// The controller of the movie timeline under the preview: a column of row headers beside a
// sideways-scrolling track area with the time ruler, its begin, end and play markers, and the
// rows of the comment effects, video effects, subtitles and annotations. It keeps the play
// marker in step with the player, turns marker drags into seeks and, on release, into the
// document's start and end times.

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/timeline/AnnotationsTrackView.h"
#include "Corvane/timeline/MovieTrackView.h"
#include "Corvane/timeline/PlayerObserverDelegate.h"
#include "Corvane/timeline/TimelineView.h"
#include "platform/media/RationalTime.h"
#endif

#include <QFrame>
#include <QPointer>

#include <array>
#include <memory>

namespace corvane {

class AppState;
class CommentHeaderTrackView;
class CommentTrackView;
class EffectsTrackView;
class MarkerView;
class MovieHeaderTrackContainerView;
class MovieTrackContainerView;
class MovieTrackHeaderView;
class MovieTracksBackgroundView;
class ParameterizableViewController;
class SettingsObject;
class SubtitlesTrackView;
class WFAVPlayer;
class WFAVPlayerObserver;
class WFScrollView;

// What the timeline tells the editor.
class MovieTracksViewControllerDelegate {
public:
    virtual ~MovieTracksViewControllerDelegate() = default;
    // The editing state shared with the main window: a segment selected on a row sets it.
    virtual AppState& appState() = 0;
    // The user selected this annotation's segment on the annotations track.
    virtual void selectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) = 0;
};

class MovieTracksViewController : public QFrame,
                                  public TimelineViewDelegate,
                                  public AnnotationTrackViewDelegate,
                                  public PlayerObserverDelegate {
    Q_OBJECT

public:
    explicit MovieTracksViewController(QWidget* parent = nullptr);
    ~MovieTracksViewController() override;

    AppState* appState() const { return appState_; }
    // Hands the state to the header strip, which follows its notices from then on.
    void setAppState(AppState* state);

    // --- What the editor drives.
    // The overlay controller of the track container and of every track.
    virtual void setParametizableViewController(ParameterizableViewController* controller);
    WFAVPlayer* player() const;
    // The track container and the player observer follow the new player.
    virtual void setPlayer(WFAVPlayer* player);
    SettingsObject* settingsObject() const { return settingsObject_; }
    void setSettingsObject(SettingsObject* object) { settingsObject_ = object; }
    // Hands the settings object to every header and row and reloads the rows.
    virtual void propagateSettingsObject();
    // The comment, subtitles and annotations rows (header and track) show while the settings'
    // showVideoComment, hasSubstitles and hasAnnotations hold; nothing without settings.
    virtual void bindTrackVisibility();
    // Drops those bindings and shows all six views.
    virtual void unbindTrackVisibility();
    MovieTracksViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(MovieTracksViewControllerDelegate* delegate) { delegate_ = delegate; }

    // Reloads every track from the settings object.
    virtual void reloadTracks();
    // Whether a segment of the comment, effects or subtitles row is selected (annotation segments
    // never stay selected).
    virtual bool hasSelectedSegments() const;
    virtual void deselectAllSegments();
    // Removes the selected segments of those three rows; the overlay stops editing first.
    virtual void removeSelectedSegments();
    // The trim mode: begin and end markers instead of the play marker.
    bool editMode() const { return editMode_; }
    void setEditMode(bool editMode) { editMode_ = editMode; }
    // Shows the markers of the mode; in trim mode, places them at the stored range.
    virtual void updateMarkersVisibility();
    // Sets the player's start play time and seeks there exactly; nothing without a player.
    void seek(RationalTime time) override;
    // The annotations row follows the settings' annotations, without writing them back; the other
    // rows stay as they are.
    void reloadAnnotationsTrack();
    // Brings the annotation's segment to the front of the annotations row, unselected.
    virtual void bringToFront(const std::shared_ptr<AnnotationSettings>& annotation);

    // --- The rows' selection. Unless Shift is held, selecting on one row deselects the others.
    void trackViewDidSelectSegment(MovieTrackSegmentedView& track) override;
    void trackViewDidClearSelection(MovieTrackSegmentedView& track) override;
    void didSelectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) override;

    // --- The ruler's drags.
    TimelineRules::MarkerTime timelineViewIsDragging(TimelineView& view, MarkerView& marker,
                                                     TimelineRules::MarkerTime proposed) override;
    void timelineViewDidEndDragging(TimelineView& view, MarkerView& marker) override;

    // --- The player.
    void playerTimeDidChange() override;
    void playerItemContextDidChange() override {}
    void playerStartPlayTimeDidChange() override;

    // --- The views.
    MovieTracksBackgroundView* backgroundView() const { return backgroundView_; }
    WFScrollView* scrollView() const { return scrollView_; }
    MovieHeaderTrackContainerView* movieHeaderTrackContainerView() const { return movieHeaderTrackContainerView_; }
    MovieTrackContainerView* movieTrackContainerView() const { return movieTrackContainerView_; }
    MarkerView* beginMarker() const { return beginMarker_; }
    MarkerView* endMarker() const { return endMarker_; }
    MarkerView* playMarker() const { return playMarker_; }
    CommentHeaderTrackView* commentHeaderTrackView() const { return commentHeaderTrackView_; }
    MovieTrackHeaderView* effectHeaderTrackView() const { return effectHeaderTrackView_; }
    MovieTrackHeaderView* subtitlesHeaderTrackView() const { return subtitlesHeaderTrackView_; }
    MovieTrackHeaderView* annotationsHeaderTrackView() const { return annotationsHeaderTrackView_; }
    CommentTrackView* commentTrackView() const { return commentTrackView_; }
    EffectsTrackView* effectTrackView() const { return effectTrackView_; }
    SubtitlesTrackView* subtitlesTrackView() const { return subtitlesTrackView_; }
    AnnotationsTrackView* annotationsTrackView() const { return annotationsTrackView_; }
    WFAVPlayerObserver* playerObserver() const { return playerObserver_.get(); }

private:
    struct Row {
        MovieTrackHeaderView* header;
        MovieTrackView* track;
        const char* color;
        int headerHeight;
        const char* visibilityKey; // none: always shown
    };

    void makeContainerViews();
    void loadView();
    void buildTrackRows();
    void makePlayerObserver();
    void updateMarkerTimes();
    std::array<Row, 4> rows() const;
    // The duration of the player's item; none without a player.
    std::optional<RationalTime> duration() const;
    void postMarkerNotification(std::string_view name, const MarkerView& marker);
    // The comment, effects and subtitles rows, but `except`, deselected.
    void deselectRows(const MovieTrackSegmentedView* except);
    std::array<MovieTrackSegmentedView*, 3> selectableRows() const;

    bool editMode_ = false;
    MovieTracksViewControllerDelegate* delegate_ = nullptr;
    AppState* appState_ = nullptr;
    SettingsObject* settingsObject_ = nullptr;

    MovieTracksBackgroundView* backgroundView_ = nullptr;
    WFScrollView* scrollView_ = nullptr;
    MovieHeaderTrackContainerView* movieHeaderTrackContainerView_ = nullptr;
    MovieTrackContainerView* movieTrackContainerView_ = nullptr;
    CommentHeaderTrackView* commentHeaderTrackView_ = nullptr;
    MovieTrackHeaderView* effectHeaderTrackView_ = nullptr;
    CommentTrackView* commentTrackView_ = nullptr;
    EffectsTrackView* effectTrackView_ = nullptr;
    MovieTrackHeaderView* subtitlesHeaderTrackView_ = nullptr;
    SubtitlesTrackView* subtitlesTrackView_ = nullptr;
    MovieTrackHeaderView* annotationsHeaderTrackView_ = nullptr;
    AnnotationsTrackView* annotationsTrackView_ = nullptr;
    MarkerView* beginMarker_ = nullptr;
    MarkerView* endMarker_ = nullptr;
    MarkerView* playMarker_ = nullptr;
    std::unique_ptr<WFAVPlayerObserver> playerObserver_;
};

} // namespace corvane
