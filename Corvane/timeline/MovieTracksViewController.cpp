/*
 * Builds the timeline, a column of row headers beside a scrolling stack of tracks with begin, end
 * and play markers on the ruler, and keeps it in step with the player and the settings object. The
 * player is held by the track container, and the observer is pointed at it when it changes.
 * Settings go through propagateSettingsObject() to the headers and tracks, whose segments are then
 * reloaded. Marker drags come back from the ruler, are limited and sought at each step and stored
 * at release, while a selection in one row clears the others unless Shift is held.
 */
#include "Corvane/timeline/MovieTracksViewController.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFScrollView.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/settings/ColorHelpers.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/AnnotationsHeaderTrackView.h"
#include "Corvane/timeline/CommentHeaderTrackView.h"
#include "Corvane/timeline/EffectsHeaderTrack.h"
#include "Corvane/timeline/MarkerView.h"
#include "Corvane/timeline/MovieHeaderTrackContainerView.h"
#include "Corvane/timeline/MovieTrackContainerView.h"
#include "Corvane/timeline/MovieTracksBackgroundView.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/timeline/SubtitlesTrackView.h"
#include "Corvane/timeline/SubtitlesHeaderTrackView.h"
#include "Corvane/timeline/TrackHeaderButton.h"
#include "Corvane/timeline/TimelineHeaderView.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "Corvane/timeline/WFAVPlayerObserver.h"
#include "commons/notifications/NotificationCenter.h"

#include "Corvane/services/AppState.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

using TimelineRules::MarkerTime;

namespace {

// The drag handlers compare these identifiers to choose the limits and the storage of a marker,
// and the marker notifications carry them as sender, so each must stay distinct.
const QString beginMarkerIdentifier = QStringLiteral("BeginMarker");
const QString endMarkerIdentifier = QStringLiteral("EndMarker");
const QString playMarkerIdentifier = QStringLiteral("PlayMarker");
// The name under which a row's visibility follows its setting.
const QString visibilityBinding = QStringLiteral("visible");

} // namespace

// The order matters: makeContainerViews() puts the markers on the ruler, loadView() lays out the
// containers it made, and buildTrackRows() fills those containers with the headers and tracks
// created at the top.
MovieTracksViewController::MovieTracksViewController(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("MovieTracksViewController"));
    setMinimumHeight(120);
    commentHeaderTrackView_ = new CommentHeaderTrackView;
    effectHeaderTrackView_ = new EffectsHeaderTrack;
    commentTrackView_ = new CommentTrackView;
    effectTrackView_ = new EffectsTrackView;
    subtitlesHeaderTrackView_ = new SubtitlesHeaderTrackView;
    subtitlesTrackView_ = new SubtitlesTrackView;
    annotationsHeaderTrackView_ = new AnnotationsHeaderTrackView;
    annotationsTrackView_ = new AnnotationsTrackView;
    beginMarker_ = new MarkerView(beginMarkerIdentifier, MarkerView::MarkerType::left, std::nullopt,
                                  {RationalTime(0, TimelineRules::timescale), false});
    beginMarker_->setAccessibleName(tr("Begin marker"));
    endMarker_ = new MarkerView(endMarkerIdentifier, MarkerView::MarkerType::right, std::nullopt, MarkerTime::infinity());
    endMarker_->setAccessibleName(tr("End marker"));
    playMarker_ = new MarkerView(playMarkerIdentifier, MarkerView::MarkerType::center, QColor(Qt::green),
                                 {RationalTime(0, TimelineRules::timescale), false});
    playMarker_->setAccessibleName(tr("Play marker"));
    makeContainerViews();
    loadView();
    buildTrackRows();
    propagateSettingsObject();
    bindTrackVisibility();
}

// Defined here, where WFAVPlayerObserver is a complete type, because the unique_ptr that holds the
// observer needs that to delete it.
MovieTracksViewController::~MovieTracksViewController() = default;

// One entry per row: header, track, colour, header height and the setting that shows the row. A
// null key means the row has no such setting and is skipped when visibility is bound. The keys are
// plain strings that the compiler cannot check, so their spelling has to match the settings
// object. The table is built from the member pointers at each call, so it is of use only after the
// constructor has created the views.
std::array<MovieTracksViewController::Row, 4> MovieTracksViewController::rows() const
{
    return {{
        {commentHeaderTrackView_, commentTrackView_, "#18673A", 50, "showVideoComment"},
        {effectHeaderTrackView_, effectTrackView_, "#4773BF", 50, nullptr},
        {subtitlesHeaderTrackView_, subtitlesTrackView_, "#4EA6BC", 40, "hasSubstitles"},
        {annotationsHeaderTrackView_, annotationsTrackView_, "#367483", 40, "hasAnnotations"},
    }};
}

void MovieTracksViewController::makeContainerViews()
{
    movieHeaderTrackContainerView_ = new MovieHeaderTrackContainerView;
    movieTrackContainerView_ = new MovieTrackContainerView;
    TimelineView* ruler = movieTrackContainerView_->timelineView();
    for (MarkerView* marker : {beginMarker_, endMarker_, playMarker_}) ruler->addMarker(marker);
    // Makes the ruler report marker drags to timelineViewIsDragging() and
    // timelineViewDidEndDragging().
    ruler->delegate = this;
    beginMarker_->hide();
    endMarker_->hide();
    playMarker_->show();
    makePlayerObserver();
}

// Takes the container's player as it is at this moment and does not start observing; setPlayer()
// later hands over the new player and starts it.
void MovieTracksViewController::makePlayerObserver()
{
    playerObserver_ = std::make_unique<WFAVPlayerObserver>(movieTrackContainerView_->player(), this);
}

void MovieTracksViewController::loadView()
{
    backgroundView_ = new MovieTracksBackgroundView;
    auto* stack = new QHBoxLayout(backgroundView_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedWidth(1);

    scrollView_ = new WFScrollView;
    scrollView_->setAccessibleName(tr("Timeline"));
    scrollView_->exchangeScrollWheel = true;
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the scroll area stretch the rows to its viewport when they need less room, while a
    // larger minimum width still makes them scroll.
    scrollView_->setWidgetResizable(true);
    // A click on the rows leaves the keys with the editor, whose Delete and Escape act on the
    // selected segments.
    scrollView_->setFocusPolicy(Qt::NoFocus);
    scrollView_->setWidget(movieTrackContainerView_);
    // The scroll view draws no background: the bands behind it continue the rows.
    scrollView_->setAutoFillBackground(false);
    scrollView_->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the widget's background filling on; done earlier it
    // would be undone and the bands would be covered.
    movieTrackContainerView_->setAutoFillBackground(false);

    stack->addWidget(movieHeaderTrackContainerView_);
    stack->addWidget(separator);
    // The stretch of 1 gives the scroll view the width left over by the headers and the separator.
    stack->addWidget(scrollView_, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(backgroundView_);
    // The bands are measured from the container's own stack, so a row that is hidden or resized
    // there changes its band at the next repaint.
    backgroundView_->replicatedColoredStackView = movieTrackContainerView_->stackView();
    backgroundView_->update();
}

// Headers and tracks are added in the order of rows(), which is what pairs the header at one place
// in the left column with the track at the same place on the right. Adding one without the other
// would shift the rows below it.
void MovieTracksViewController::buildTrackRows()
{
    for (const Row& row : rows()) {
        row.header->setFixedHeight(row.headerHeight);
        movieHeaderTrackContainerView_->addHeader(row.header);
        movieTrackContainerView_->addTrack(row.track);
        row.header->assosiatedTrackView = row.track;
        row.track->setAccessibleName(tr("%1 track").arg(row.header->accessibleName()));
        const RgbaColor color = colorFromHexText(QString::fromLatin1(row.color));
        row.header->backgroundColor = color;
        row.track->backgroundColor = color;
        // Brings the row's selection reports to this controller, which clears the selection of the
        // other rows.
        row.track->delegate = this;
    }
    propagateSettingsObject();
}

void MovieTracksViewController::setAppState(AppState* state)
{
    appState_ = state;
    TimelineHeaderView* header = movieHeaderTrackContainerView_->headerTimelineView();
    header->setAppState(state);
    // Called after the header has been given the state, since it is that state's changes it is to
    // observe.
    header->observeStateChanges();
}

void MovieTracksViewController::setParametizableViewController(ParameterizableViewController* controller)
{
    movieTrackContainerView_->setParametizableViewController(controller);
}

WFAVPlayer* MovieTracksViewController::player() const { return movieTrackContainerView_->player(); }

// The container is set first because player() reads from it. The observer is stopped before its
// player is exchanged and started afterwards, so that it does not go on watching the old one.
void MovieTracksViewController::setPlayer(WFAVPlayer* player)
{
    movieTrackContainerView_->setPlayer(player);
    if (!playerObserver_) return;
    playerObserver_->stop();
    playerObserver_->setPlayer(player);
    playerObserver_->start();
}

// Unknown comes in two forms: none without a player, and a duration that is not numeric while the
// item's is not known. Callers have to handle both.
std::optional<RationalTime> MovieTracksViewController::duration() const
{
    if (!player()) return std::nullopt;
    return player()->playerItemContext().duration;
}

// Passes the current settings object, which may be null, to the containers, headers and tracks,
// then reloads the segments from it. Row visibility is not bound here; bindTrackVisibility() does
// that.
void MovieTracksViewController::propagateSettingsObject()
{
    movieHeaderTrackContainerView_->setSettingsObject(settingsObject_);
    movieTrackContainerView_->setSettingsObject(settingsObject_);
    QToolButton& mute = *commentHeaderTrackView_->muteButton();
    // Unbound before anything else, so that the button stops following the previous object even
    // when the new one is null. Once bound again it follows the same setting that shows the
    // comment row.
    unbindValue(mute, CommentHeaderTrackView::muteBinding);
    for (const Row& row : rows()) {
        row.header->setSettingsObject(settingsObject_);
        row.track->setSettingsObject(settingsObject_);
    }
    if (settingsObject_)
        bindFollowingValue(mute, CommentHeaderTrackView::muteBinding, *settingsObject_, QStringLiteral("showVideoComment"));
    reloadTracks();
}

// The segments are reloaded before the container's widths and playing cursor are updated, and the
// bands are repainted last, over the final arrangement.
void MovieTracksViewController::reloadTracks()
{
    commentTrackView_->reloadSegments();
    effectTrackView_->reloadSegments();
    subtitlesTrackView_->reloadSegments();
    reloadAnnotationsTrack();
    movieTrackContainerView_->updateWidths();
    movieTrackContainerView_->updatePlayingCursor();
    backgroundView_->update();
}

void MovieTracksViewController::reloadAnnotationsTrack()
{
    // The flag is up for both calls, because reloading from the document is not an edit to be
    // reported, and down again afterwards so that later changes are reported as usual.
    annotationsTrackView_->avoidInformChanges = true;
    annotationsTrackView_->reloadSegments();
    annotationsTrackView_->segmentsDidChange();
    annotationsTrackView_->avoidInformChanges = false;
}

// ---------------------------------------------------------------- selection across rows

std::array<MovieTrackSegmentedView*, 3> MovieTracksViewController::selectableRows() const
{
    // The annotations row is left out, so clearing, testing and removing the selection here do not
    // touch it; a selected annotation goes to the delegate through didSelectAnnotation() instead.
    return {commentTrackView_, effectTrackView_, subtitlesTrackView_};
}

// The excepted row keeps its selection; with nullptr every selectable row is cleared, which is how
// deselectAllSegments() uses it.
void MovieTracksViewController::deselectRows(const MovieTrackSegmentedView* except)
{
    for (MovieTrackSegmentedView* row : selectableRows())
        if (row != except) row->deselectAll();
}

void MovieTracksViewController::trackViewDidClearSelection(MovieTrackSegmentedView& track)
{
    // The clicked row has already cleared itself; with Shift held the selections in the other rows
    // are kept.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) return;
    deselectRows(&track);
}

void MovieTracksViewController::trackViewDidSelectSegment(MovieTrackSegmentedView& track)
{
    // Shift lets a selection span several rows; without it only the row just clicked keeps one.
    if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) deselectRows(&track);
    if (!delegate_) return;
    AppState& state = delegate_->appState();
    // The state is set only when it differs, so selecting further segments while already editing
    // does not set it again.
    if (state.state() != AppState::State::videoEffetsEditing) state.setState(AppState::State::videoEffetsEditing);
}

void MovieTracksViewController::didSelectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation)
{
    if (delegate_) delegate_->selectAnnotation(annotation);
}

bool MovieTracksViewController::hasSelectedSegments() const
{
    for (const MovieTrackSegmentedView* row : selectableRows())
        for (const MovieTrackSegmentView* segment : row->segments())
            if (segment->isSelected()) return true;
    return false;
}

// Removes the selection from all three selectable rows; the annotations stay.
void MovieTracksViewController::removeSelectedSegments()
{
    // The casts give both pointers one common type, which the braced list needs for the loop to
    // compile.
    for (MovieTrackEffectView* row : {static_cast<MovieTrackEffectView*>(commentTrackView_),
                                      static_cast<MovieTrackEffectView*>(effectTrackView_)}) {
        // Editing ends while the segments still exist; after the removal it could refer to a
        // segment that has left the row.
        row->stopParametizableEditing();
        row->removeSelectedSegments();
    }
    subtitlesTrackView_->removeSelectedSegments();
}

void MovieTracksViewController::deselectAllSegments() { deselectRows(nullptr); }

void MovieTracksViewController::bringToFront(const std::shared_ptr<AnnotationSettings>& annotation)
{
    annotationsTrackView_->bringToFront(annotation);
}

void MovieTracksViewController::bindTrackVisibility()
{
    if (!settingsObject_) return;
    for (const Row& row : rows()) {
        if (!row.visibilityKey) continue;
        // Header and track follow the same key, so they appear and vanish together and the two
        // columns stay aligned.
        for (QWidget* view : {static_cast<QWidget*>(row.header), static_cast<QWidget*>(row.track)})
            bindFollowingValue(*view, visibilityBinding, *settingsObject_, QString::fromLatin1(row.visibilityKey));
    }
    backgroundView_->update();
}

void MovieTracksViewController::unbindTrackVisibility()
{
    for (const Row& row : rows()) {
        if (!row.visibilityKey) continue;
        for (QWidget* view : {static_cast<QWidget*>(row.header), static_cast<QWidget*>(row.track)}) {
            // The binding goes before the view is shown; otherwise a later change of the setting
            // could hide the row again.
            unbindValue(*view, visibilityBinding);
            view->setVisible(true);
        }
    }
    backgroundView_->update();
}

// Edit mode shows the begin and end markers in place of the play marker. Their times are refreshed
// on entering it, as they may have gone stale while hidden.
void MovieTracksViewController::updateMarkersVisibility()
{
    beginMarker_->setVisible(editMode_);
    endMarker_->setVisible(editMode_);
    playMarker_->setVisible(!editMode_);
    if (editMode_) updateMarkerTimes();
}

// Computes the three times together from the stored range and the player. Without settings the
// range is none; without a player the duration is indefinite and the start time zero. One layout
// pass then places all the markers.
void MovieTracksViewController::updateMarkerTimes()
{
    std::optional<TimelineRules::StoredRange> range;
    if (settingsObject_) range = TimelineRules::StoredRange{settingsObject_->startTime(), settingsObject_->endTime()};
    const TimelineRules::MarkerTimes times =
        TimelineRules::markerTimes(range, player() != nullptr, duration().value_or(RationalTime::indefinite()),
                                   player() ? player()->startPlayTime() : RationalTime::zero());
    beginMarker_->setTime(times.begin);
    endMarker_->setTime(times.end);
    playMarker_->setTime(times.play);
    movieTrackContainerView_->timelineView()->layoutMarkers();
}

void MovieTracksViewController::seek(RationalTime time)
{
    WFAVPlayer* observed = player();
    if (!observed) return;
    // The start time is stored along with the seek, so that playback begins from the place sought.
    observed->setStartPlayTime(time);
    observed->seek(time);
}

// Called at each step of a drag with the time under the mouse; the returned time, limited for the
// kind of marker, replaces the proposed one. Nothing is written to the settings until the release.
MarkerTime MovieTracksViewController::timelineViewIsDragging(TimelineView&, MarkerView& marker, MarkerTime proposed)
{
    // A time without a place (indefinite, not a number) leaves the marker where it is.
    MarkerTime time = (proposed.isFinite() || proposed.positiveInfinity) ? proposed : marker.time();
    const RationalTime frame = TimelineRules::oneFrame(player() ? player()->frameDuration() : std::nullopt);
    if (marker.identifier() == beginMarkerIdentifier) {
        // The begin and end markers are each limited by the other's current time and the length of
        // one frame, so the order in which they are dragged does not matter.
        time = TimelineRules::limitBeginMarker(time, endMarker_->time(), frame);
    } else if (marker.identifier() == endMarkerIdentifier) {
        time = TimelineRules::limitEndMarker(time, beginMarker_->time(), duration(), frame);
    } else if (marker.identifier() == playMarkerIdentifier) {
        // Playback cannot start before the movie or after its end.
        time = TimelineRules::limitEndMarker(TimelineRules::limitBeginMarker(time, MarkerTime::infinity(), frame),
                                             MarkerTime::infinity(), duration(), frame);
        if (player() && marker.time().isFinite()) player()->setStartPlayTime(marker.time().time);
    }
    // Shows the picture under the marker during the drag. An infinite time, which the end marker
    // may have, is no place to seek to and is passed over.
    if (player() && time.isFinite()) player()->seek(time.time);
    postMarkerNotification(NotificationName::didMoveTimerangeMarker, marker);
    return time;
}

// Stores the marker's final time: begin and end go to the settings object, the play marker only to
// the player. The rules may return none for a time that cannot be stored, and then the document
// keeps its value.
void MovieTracksViewController::timelineViewDidEndDragging(TimelineView&, MarkerView& marker)
{
    const MarkerTime time = marker.time();
    // One write at release. The trim's times make no change notice: the trim mode stores them
    // when it is left, and only when they differ from the document's. Without a known duration
    // the range cannot be told apart from the movie's: nothing is written.
    const bool durationKnown = duration() && duration()->isNumeric();
    if (marker.identifier() == beginMarkerIdentifier && settingsObject_ && durationKnown) {
        if (const auto startTime = TimelineRules::storedStartTime(time)) settingsObject_->setStartTime(*startTime);
    } else if (marker.identifier() == endMarkerIdentifier && settingsObject_) {
        if (const auto endTime = TimelineRules::storedEndTime(time, duration())) settingsObject_->setEndTime(*endTime);
    } else if (marker.identifier() == playMarkerIdentifier && player() && time.isFinite()) {
        player()->setStartPlayTime(time.time);
        player()->seek(time.time);
    }
    postMarkerNotification(NotificationName::didUpdateTimerange, marker);
}

void MovieTracksViewController::postMarkerNotification(std::string_view name, const MarkerView& marker)
{
    // The sender is the marker's identifier (none without one); nothing in the application
    // observes these.
    auto& center = wren::NotificationCenter::defaultCenter();
    if (marker.identifier().isEmpty())
        center.post(name);
    else
        center.postNamed(name, marker.identifier().toStdString());
}

// Moves the play marker along during playback. At a rate of 0 the call is ignored, so seeks made
// while paused, such as those of a begin or end marker drag, leave the play marker where it is.
void MovieTracksViewController::playerTimeDidChange()
{
    WFAVPlayer* observed = player();
    if (!observed || observed->rate() <= 0) return;
    const RationalTime now = observed->currentTime();
    playMarker_->setTime({now, false});
    movieTrackContainerView_->timelineView()->layoutMarkers();
    // Keeps the start time at the current position: when playback pauses at 12 seconds, the next
    // start is from 12 seconds and not from where it first began.
    observed->setStartPlayTime(now);
}

// Follows a start time set elsewhere, whether or not the player is running, unlike
// playerTimeDidChange().
void MovieTracksViewController::playerStartPlayTimeDidChange()
{
    if (!player()) return;
    playMarker_->setTime({player()->startPlayTime(), false});
    movieTrackContainerView_->timelineView()->layoutMarkers();
}

} // namespace corvane
