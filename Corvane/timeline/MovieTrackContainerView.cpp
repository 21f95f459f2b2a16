/*
 * Keeps the ruler, the rows and two cursors in step with one player. setPlayer drops the old
 * observer and connections before it swaps the player, then observePlayer registers anew and
 * passes the player to the rows. From then on the player's signals bring widths and the playing
 * cursor up to date, while its time callbacks move the playing cursor when the rate is above 0 and
 * the moving cursor otherwise. Hovering over a paused player seeks it.
 */
#include "Corvane/timeline/MovieTrackContainerView.h"

#include "Corvane/timeline/MovieTrackCursorView.h"
#include "Corvane/timeline/TimelineRules.h"
#include "Corvane/timeline/TimelineView.h"
#include "Corvane/timeline/WFAVPlayer.h"

#include <QGuiApplication>
#include <QHoverEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

MovieTrackContainerView::MovieTrackContainerView(QWidget* parent) : MovieTrackView(parent) { setupViews(); }

// The signal connections end by themselves with this object as their receiver, but the time
// observer is registered with the player under an id and has to be removed by hand.
MovieTrackContainerView::~MovieTrackContainerView() { removePlayerTimeObserver(); }

void MovieTrackContainerView::setupViews()
{
    setAccessibleName(tr("Movie tracks"));
    // Hover moves reach the container over its rows and ruler too, each row keeping its own
    // mouse events.
    setAttribute(Qt::WA_Hover);
    stackView_ = new QVBoxLayout(this);
    stackView_->setContentsMargins(0, 0, 0, 0);
    stackView_->setSpacing(0);
    timelineView_ = new TimelineView;
    timelineView_->setFixedHeight(qRound(rulerHeight()));
    timelineView_->setPointsPerSecond(minimumWidthForOneSecond);
    stackView_->addWidget(timelineView_);
    // addTrack relies on this stretch staying the last item of the layout.
    stackView_->addStretch(1);

    // The cursors are children of the container but not items of its layout, so they can lie
    // across the rows and are placed only by setGeometry.
    playingCursor_ = new MovieTrackCursorView(this);
    playingCursor_->cursorColor = Qt::green;
    playingCursor_->setAccessibleName(tr("Playing cursor"));
    movingCursor_ = new MovieTrackCursorView(this);
    movingCursor_->cursorColor = Qt::red;
    movingCursor_->setAccessibleName(tr("Moving cursor"));
    movingCursor_->hide();
    updateWidths();
    updatePlayingCursor();
}

double MovieTrackContainerView::rulerHeight() const { return showTimeline ? TimelineRules::rulerHeight : 0; }

bool MovieTrackContainerView::isPlaying() const { return player() && player()->rate() > 0; }

double MovieTrackContainerView::contentWidth() const { return TimelineRules::contentWidth(duration()); }

double MovieTrackContainerView::trackWidth() const { return TimelineRules::trackWidth(duration()); }

void MovieTrackContainerView::setPlayer(WFAVPlayer* player)
{
    // The observer's id belongs to the old player, so it is removed while player() still returns
    // that one; after the base call the id would go to the new player.
    removePlayerTimeObserver();
    disconnect(playerItemContextObserver_);
    disconnect(playerStartPlayTimeObsever_);
    MovieTrackView::setPlayer(player);
    observePlayer();
}

void MovieTrackContainerView::setParametizableViewController(ParameterizableViewController* controller)
{
    MovieTrackView::setParametizableViewController(controller);
    // Rows added later receive the controller in addTrack.
    for (MovieTrackView* track : tracks_) track->setParametizableViewController(controller);
}

void MovieTrackContainerView::observePlayer()
{
    registerTimeObserver();
    if (WFAVPlayer* observed = player()) {
        // A new item can have another duration, on which both the widths and the cursor's
        // visibility depend.
        playerItemContextObserver_ = connect(observed, &WFAVPlayer::playerItemContextChanged, this, [this] {
            updateWidths();
            updatePlayingCursor();
        });
        playerStartPlayTimeObsever_ =
            connect(observed, &WFAVPlayer::startPlayTimeChanged, this, &MovieTrackContainerView::updatePlayingCursor);
    }
    // Outside the test above on purpose of the null case: a null player is handed to the rows as
    // well, so they do not keep the earlier one.
    for (MovieTrackView* track : tracks_) track->setPlayer(player());
    updateWidths();
    updatePlayingCursor();
}

void MovieTrackContainerView::registerTimeObserver()
{
    WFAVPlayer* observed = player();
    if (!observed) return;
    // The guarded pointer turns null when the container is destroyed, which makes a late callback
    // do nothing. With the rate at 0 the time changes through seeks, and those belong to the
    // moving cursor.
    timeObserberId_ = observed->addTimeObserver([self = QPointer(this)](WFAVPlayer& player, RationalTime) {
        if (!self) return;
        if (player.rate() > 0)
            self->updatePlayingCursor();
        else
            self->updateMovingCursor();
    });
}

void MovieTrackContainerView::removePlayerTimeObserver()
{
    // The reset below makes a second call harmless: setPlayer followed by the destructor does not
    // remove the same id twice.
    if (player() && timeObserberId_) player()->removeTimeObserver(*timeObserberId_);
    timeObserberId_.reset();
}

void MovieTrackContainerView::addTrack(MovieTrackView* track)
{
    tracks_.push_back(track);
    // Rows stack under the ruler and the earlier rows, above the stretch.
    stackView_->insertWidget(stackView_->count() - 1, track, 0, Qt::AlignLeft);
    track->setPlayer(player());
    track->setParametizableViewController(parametizableViewController());
    // A row without a height of its own gets the default one.
    track->setFixedHeight(qRound(track->trackHeight().value_or(TimelineRules::defaultTrackHeight)));
    track->setFixedWidth(qRound(trackWidth()));
    // A newly inserted row lies above its older siblings and would cover the cursors, so both are
    // raised again, the moving one last and thus topmost.
    playingCursor_->raise();
    movingCursor_->raise();
}

// While the duration is unknown contentWidth is -1, which is lifted to 0 because a widget's
// minimum width cannot be negative.
void MovieTrackContainerView::updateWidths()
{
    // A scroll area that resizes its widget keeps it at least as wide as the viewport.
    setMinimumWidth(qRound(std::max(0.0, contentWidth())));
    for (MovieTrackView* track : tracks_) track->setFixedWidth(qRound(trackWidth()));
}

void MovieTrackContainerView::updatePlayingCursor()
{
    if (!player() || !duration().isNumeric()) {
        playingCursor_->hide();
        return;
    }
    playingCursor_->show();
    // While paused the current time follows the mouse through hover seeks, so the start play time
    // is used instead and the cursor stays put.
    playingCursorPos_ = xPosition(isPlaying() ? player()->currentTime() : player()->startPlayTime());
    layoutPlayingCursor();
}

void MovieTrackContainerView::layoutPlayingCursor()
{
    const double top = rulerHeight();
    // The playing cursor never covers the ruler.
    playingCursor_->setGeometry(QRectF(playingCursorPos_ - 5, top, 10, height() - top).toRect());
}

void MovieTrackContainerView::updateMovingCursor()
{
    if (!player() || !duration().isNumeric()) return;
    movingCursorPos_ = xPosition(player()->currentTime());
    // The box is 10 wide with its line in the middle, so 5 is taken off: position 400 gives a box
    // starting at 395 and a line at 400. It starts at 0 and so crosses the ruler, unlike the
    // playing cursor.
    movingCursor_->setGeometry(QRectF(movingCursorPos_ - 5, 0, 10, height()).toRect());
}

void MovieTrackContainerView::resizeEvent(QResizeEvent* event)
{
    MovieTrackView::resizeEvent(event);
    // Both cursors span the container's height and no layout stretches them; their stored x
    // positions stay as they are.
    layoutPlayingCursor();
    movingCursor_->setGeometry(QRectF(movingCursorPos_ - 5, 0, 10, height()).toRect());
}

void MovieTrackContainerView::enterEvent(QEnterEvent* event)
{
    MovieTrackView::enterEvent(event);
    movingCursor_->setVisible(player() && !isPlaying());
}

bool MovieTrackContainerView::event(QEvent* event)
{
    // QWidget has no separate handler for hover moves, so they are picked out here and then still
    // passed to the base class.
    if (event->type() == QEvent::HoverMove) hoverMoved(static_cast<QHoverEvent*>(event)->position().x());
    return MovieTrackView::event(event);
}

void MovieTrackContainerView::hoverMoved(double x)
{
    // A drag (of a marker, of a segment) is no hover.
    if (!player() || isPlaying() || timelineView_->dragMarkerInfos() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // The pointer may have entered during playback, when enterEvent kept this cursor hidden.
    movingCursor_->show();
    // The seek comes first because updateMovingCursor reads the player's current time, not x.
    player()->seek(time(x));
    updateMovingCursor();
}

void MovieTrackContainerView::leaveEvent(QEvent* event)
{
    MovieTrackView::leaveEvent(event);
    movingCursor_->hide();
    // The preview shows the frame at the play marker again.
    if (player()) player()->seek(player()->startPlayTime());
}

} // namespace corvane
