/*
 * Builds the header of the camera comment row, with a toggle and a record button beside the clear
 * button. The toggle writes to the setting bound to muteBinding. Recording is only requested, by a
 * notification, so this header needs no link to whatever performs it. Clearing acts on the
 * associated track, if that is a CommentTrackView.
 */
#include "Corvane/timeline/CommentHeaderTrackView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/services/Localized.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/timeline/TrackHeaderButton.h"
#include "commons/notifications/NotificationCenter.h"

#include <QHBoxLayout>
#include <QPixmap>

namespace corvane {

namespace {

QPixmap headerImage(const char* name) { return QPixmap::fromImage(image(QString::fromLatin1(name), QSizeF(14, 14))); }

} // namespace

CommentHeaderTrackView::CommentHeaderTrackView(QWidget* parent) : MovieTrackHeaderView(parent)
{
    setupHeader(localized("Audio/Video comments"));
    muteButton_ = new TrackHeaderButton;
    // The connection below uses clicked, which setChecked() does not emit, so showing the
    // setting's value does not write it back.
    muteButton_->setCheckable(true);
    QIcon camera;
    // Off is the unchecked state, so the slashed camera shows while the comment is hidden and the
    // plain one while it is shown.
    camera.addPixmap(headerImage("web.camera.slash.little"), QIcon::Normal, QIcon::Off);
    camera.addPixmap(headerImage("web.camera.little"), QIcon::Normal, QIcon::On);
    muteButton_->setIcon(camera);
    muteButton_->setAccessibleName(tr("Show camera comment"));
    muteButton_->setToolTip(tr("Show camera comment"));
    // A click goes to the bound setting; the binding shows the setting's value back.
    connect(muteButton_, &QToolButton::clicked, this,
            [this](bool checked) { propagateValue(*muteButton_, checked, muteBinding); });

    recordButton_ = new TrackHeaderButton;
    recordButton_->setIcon(QIcon(headerImage("record.circle.little")));
    recordButton_->setAccessibleName(tr("Record video comment"));
    recordButton_->setToolTip(tr("Record video comment"));
    connect(recordButton_, &QToolButton::clicked, this, &CommentHeaderTrackView::record);

    // The toggle leads; recording and clearing trail.
    buttonsStackView()->insertWidget(0, muteButton_);
    // The clear button's index is looked up after the toggle went in at 0, which moved it along.
    // If it stood at 1 it is now at 2; the record button takes 2 and pushes it to 3.
    buttonsStackView()->insertWidget(buttonsStackView()->indexOf(clearButton()), recordButton_);
}

void CommentHeaderTrackView::record()
{
    // Carries no object or settings: the listener has to know which document is meant.
    wren::NotificationCenter::defaultCenter().post(NotificationName::requireNewVideoCommentNotification);
}

void CommentHeaderTrackView::clearAll()
{
    auto* track = qobject_cast<CommentTrackView*>(assosiatedTrackView.data());
    // Without a comment track there is neither editing to stop nor a segment to remove.
    if (!track) return;
    // The overlay stops editing this row's effect before the segments go.
    track->stopParametizableEditing();
    track->removeAllSegments();
}

} // namespace corvane
