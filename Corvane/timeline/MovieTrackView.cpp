/*
 * Turns movie times into positions across a row and back through TimelineRules, using the row's
 * trackWidth() and the duration of the player's item, and fills the row with its colour.
 */
#include "Corvane/timeline/MovieTrackView.h"

#include "Corvane/timeline/TimelineRules.h"
#include "Corvane/timeline/WFAVPlayer.h"

#include <QPaintEvent>
#include <QPainter>

namespace corvane {

QColor qColor(const RgbaColor& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

MovieTrackView::MovieTrackView(QWidget* parent) : ColoredView(parent) {}

WFAVPlayer* MovieTrackView::player() const { return player_; }

void MovieTrackView::setPlayer(WFAVPlayer* player) { player_ = player; }

RationalTime MovieTrackView::duration() const
{
    // Without a player, or once the QPointer has cleared because the player was deleted, the
    // indefinite duration leads both conversions to their zero result.
    return player_ ? player_->playerItemContext().duration : RationalTime::indefinite();
}

double MovieTrackView::xPosition(RationalTime time) const
{
    return TimelineRules::xPosition(time, trackWidth(), duration());
}

RationalTime MovieTrackView::time(double x) const { return TimelineRules::timeForX(x, trackWidth(), duration()); }

void MovieTrackView::paintEvent(QPaintEvent* event)
{
    if (!isOpaque()) return;
    QPainter painter(this);
    painter.fillRect(event->rect(), qColor(backgroundColor));
}

} // namespace corvane
