#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/MovieTrackView.h"
#endif

#include <QMetaObject>
#include <QString>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace corvane {

class MovieTrackCursorView;
class TimelineView;

// The scrolled content of the timeline: the time ruler above the rows, everything at 80 points
// per second of movie, with a green cursor at the playback position and a red one under the
// mouse. While the player is paused, hovering scrubs: the player seeks exactly to the time under
// the pointer, and back to the start play time when the pointer leaves.
class MovieTrackContainerView : public MovieTrackView {
    Q_OBJECT

public:
    explicit MovieTrackContainerView(QWidget* parent = nullptr);
    ~MovieTrackContainerView() override;

    // Drops the registration with the previous player and registers with this one.
    void setPlayer(WFAVPlayer* player) override;
    // Handed on to every row.
    void setParametizableViewController(ParameterizableViewController* controller) override;
    // 80 points per second of the item; 0 while its duration is not known.
    double trackWidth() const override;
    // The same, none (-1) while the duration is not known.
    double contentWidth() const;

    // Appends a row below the ruler and the earlier rows, with the player and the overlay, its
    // height (its own or 50 points) and the movie's width.
    void addTrack(MovieTrackView* track);
    const std::vector<MovieTrackView*>& tracks() const { return tracks_; }

    TimelineView* timelineView() const { return timelineView_; }
    QVBoxLayout* stackView() const { return stackView_; }
    MovieTrackCursorView* playingCursor() const { return playingCursor_; }
    MovieTrackCursorView* movingCursor() const { return movingCursor_; }
    double playingCursorPos() const { return playingCursorPos_; }
    double movingCursorPos() const { return movingCursorPos_; }
    const std::optional<QString>& timeObserberId() const { return timeObserberId_; }

    static constexpr double minimumWidthForOneSecond = 80;
    const bool showTimeline = true;

    // The playing cursor at the playback position while playing, else at the start play time;
    // hidden while the item's duration is not known.
    void updatePlayingCursor();
    void layoutPlayingCursor();
    // The moving cursor at the player's current time; its visibility stays.
    void updateMovingCursor();
    // The container's and every row's width from the item's duration.
    void updateWidths();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setupViews();
    // Paused: the player shows the frame under the pointer, exactly.
    void hoverMoved(double x);
    void observePlayer();
    void registerTimeObserver();
    void removePlayerTimeObserver();
    double rulerHeight() const;
    bool isPlaying() const;

    std::vector<MovieTrackView*> tracks_;
    MovieTrackCursorView* playingCursor_ = nullptr;
    double playingCursorPos_ = 0;
    MovieTrackCursorView* movingCursor_ = nullptr;
    double movingCursorPos_ = 0;
    TimelineView* timelineView_ = nullptr;
    QVBoxLayout* stackView_ = nullptr;
    std::optional<QString> timeObserberId_;
    QMetaObject::Connection playerItemContextObserver_;
    QMetaObject::Connection playerStartPlayTimeObsever_;
};

} // namespace corvane
