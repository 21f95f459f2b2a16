#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace corvane {

class WFAVPlayer;

// Shows what the player shows: its frame fitted into the view, proportions kept, centred, on
// black. When the player's item cannot be played the view says why instead of staying black; when
// it plays without sound the view says so along its bottom edge, over the picture.
class WFAVPlayerView : public QWidget {
    Q_OBJECT

public:
    explicit WFAVPlayerView(QWidget* parent = nullptr);

    WFAVPlayer* wfplayer() const { return player_; }
    // The player shown; none shows nothing. The view follows the player it is given.
    void setWfplayer(WFAVPlayer* player);

    // Where the video is drawn in the view: the item's render size (the shown frame's size until
    // there is one) fitted into the bounds, proportions kept, centred; zero when either has no area.
    QRectF videoRect() const;
    // The frame at the player's current time, as the export draws it; none without one.
    std::optional<QImage> currentFrameImage() const;
    // What the view says in place of the picture: the owner's message when it has one, else why
    // the player's item cannot be played; empty while it can.
    QString failureMessage() const;
    // The owner's own word on why there is no movie to show (empty: none), said in place of the
    // player's, so that the user reads one reason and not two.
    void setMessage(const QString& message);
    // What the view says over the picture while it plays on: why there is no sound; empty while
    // there is sound, or while the view says why there is no movie.
    QString soundMessage() const;

signals:
    // The video rectangle moved or changed its size.
    void videoRectChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void playerDidChange();
    void updateVideoRect();

    QPointer<WFAVPlayer> player_;
    std::vector<QMetaObject::Connection> connections_;
    QRectF videoRect_;
    QString message_;
};

} // namespace corvane
