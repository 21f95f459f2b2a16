/*
 * Paints the current frame of the player it follows on black, or a message in its place when there
 * is no movie to show. Four signals of the player, a change of player and a new owner message all
 * lead to playerDidChange(), which renews the accessible description, works out the video
 * rectangle and schedules a repaint. Painting asks the player for its state again but takes the
 * rectangle as stored, so updateVideoRect() has to run whenever the frame's or the view's size
 * changes.
 */
#include "Corvane/timeline/WFAVPlayerView.h"

#include "Corvane/timeline/WFAVPlayer.h"

#include <QPainter>

namespace corvane {
namespace {

constexpr int messageMargin = 24;
constexpr int noticePadding = 6;

// A default-made QSizeF measures -1 by -1, so asking for positive sides also turns away a size
// that was never set.
bool hasArea(const QSizeF& size) { return size.width() > 0 && size.height() > 0; }

// A line of text on a dark band along the bottom edge, readable over any picture.
void drawNotice(QPainter& painter, const QRect& bounds, const QString& text)
{
    constexpr int flags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap;
    const QRect area = bounds.adjusted(messageMargin, 0, -messageMargin, -messageMargin / 2);
    // Measured with the flags and area of the drawing below, so that the band encloses the wrapped
    // lines and not the whole area.
    const QRect lines = painter.fontMetrics().boundingRect(area, flags, text);
    painter.fillRect(lines.adjusted(-noticePadding, -noticePadding, noticePadding, noticePadding), QColor(0, 0, 0, 180));
    painter.setPen(Qt::white);
    painter.drawText(lines, flags, text);
}

} // namespace

WFAVPlayerView::WFAVPlayerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("moviePlayerView"));
    setAccessibleName(tr("Movie"));
    // Qt then skips erasing the background, so paintEvent() must cover the whole view itself; its
    // black fill does that before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
}

void WFAVPlayerView::setWfplayer(WFAVPlayer* player)
{
    // Without this the former player would go on refreshing the view. Disconnecting a connection
    // whose player is already destroyed does no harm.
    for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
    connections_.clear();
    player_ = player;
    if (player) {
        connections_.push_back(connect(player, &WFAVPlayer::shownFrameChanged, this, &WFAVPlayerView::playerDidChange));
        connections_.push_back(connect(player, &WFAVPlayer::statusChanged, this, &WFAVPlayerView::playerDidChange));
        connections_.push_back(connect(player, &WFAVPlayer::soundChanged, this, &WFAVPlayerView::playerDidChange));
        connections_.push_back(
            connect(player, &WFAVPlayer::playerItemContextChanged, this, &WFAVPlayerView::playerDidChange));
    }
    // Runs without a player too, so that the old picture, rectangle and description go away.
    playerDidChange();
}

QRectF WFAVPlayerView::videoRect() const { return videoRect_; }

std::optional<QImage> WFAVPlayerView::currentFrameImage() const
{
    return player_ ? player_->currentFrameImage() : std::nullopt;
}

QString WFAVPlayerView::failureMessage() const
{
    if (!message_.isEmpty()) return message_;
    if (!player_) return {};
    const auto failure = player_->failure();
    if (!failure) return {};
    QString text = QString::fromStdString(errorDescription(*failure));
    if (const auto reason = errorFailureReason(*failure)) text += QLatin1Char('\n') + QString::fromStdString(*reason);
    return text;
}

QString WFAVPlayerView::soundMessage() const
{
    if (!player_ || !failureMessage().isEmpty()) return {};
    return player_->soundProblem();
}

void WFAVPlayerView::setMessage(const QString& message)
{
    if (message == message_) return;
    message_ = message;
    playerDidChange();
}

void WFAVPlayerView::playerDidChange()
{
    const QString failure = failureMessage();
    // With neither message the description becomes empty, so that a screen reader does not keep an
    // outdated reason.
    setAccessibleDescription(failure.isEmpty() ? soundMessage() : failure);
    updateVideoRect();
    update();
}

void WFAVPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateVideoRect();
}

void WFAVPlayerView::updateVideoRect()
{
    QSizeF video = player_ ? player_->playerItemContext().renderSize : QSizeF();
    if (!hasArea(video) && player_) video = player_->shownFrame().size();
    const QRectF bounds(rect());
    QRectF fitted;
    // A 1920x1080 video in an 800x600 view scales to 800x450; the centre (400, 300) less half that
    // size puts its corner at (0, 75).
    if (hasArea(video) && hasArea(bounds.size())) {
        const QSizeF size = video.scaled(bounds.size(), Qt::KeepAspectRatio);
        fitted = QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    if (fitted == videoRect_) return;
    // Stored before the signal, so that a slot calling videoRect() reads the new rectangle.
    videoRect_ = fitted;
    emit videoRectChanged();
}

void WFAVPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (const QString message = failureMessage(); !message.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(messageMargin, messageMargin, -messageMargin, -messageMargin),
                         Qt::AlignCenter | Qt::TextWordWrap, message);
        return;
    }
    if (!player_ || player_->shownFrame().isNull() || videoRect_.isEmpty()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(videoRect_, player_->shownFrame());
    if (const QString sound = soundMessage(); !sound.isEmpty()) drawNotice(painter, rect(), sound);
}

} // namespace corvane
