#pragma once

#include "Corvane/timeline/MovieTrackHeaderView.h"

namespace corvane {

// The header of the comment row: the toggle that shows or hides the camera comment (bound to the
// settings' "showVideoComment" by the timeline controller), the button that asks for a new video
// comment recording, and clear all.
class CommentHeaderTrackView : public MovieTrackHeaderView {
    Q_OBJECT

public:
    // The name under which the toggle's "checked" is bound.
    static inline const QString muteBinding = QStringLiteral("checked");

    explicit CommentHeaderTrackView(QWidget* parent = nullptr);
    void clearAll() override;

    TrackHeaderButton* muteButton() const { return muteButton_; }
    TrackHeaderButton* recordButton() const { return recordButton_; }

    // Posts "RequireNewVideoCommentNotification", without a sender; the editor records.
    void record();

private:
    TrackHeaderButton* muteButton_ = nullptr;
    TrackHeaderButton* recordButton_ = nullptr;
};

} // namespace corvane
