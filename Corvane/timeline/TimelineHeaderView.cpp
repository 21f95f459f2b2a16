/*
 * Draws a black strip with one toggle and ties that toggle to the application state. A click only
 * asks the state object for a new state; the toggle's look follows from the notice that comes
 * back. The observer is registered during construction, before a state object is set, and has to
 * be registered again once there is one.
 */
#include "Corvane/timeline/TimelineHeaderView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/timeline/TrackHeaderButton.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace corvane {

TimelineHeaderView::TimelineHeaderView(QWidget* parent) : QWidget(parent) { setupViews(); }

TimelineHeaderView::~TimelineHeaderView()
{
    // The registration is held by the notification center, so it is taken back when the view goes.
    if (stateChangesNotificationObserver_)
        wren::NotificationCenter::defaultCenter().removeObserver(*stateChangesNotificationObserver_);
}

void TimelineHeaderView::setupViews()
{
    buttonsStackView_ = new QHBoxLayout(this);
    buttonsStackView_->setContentsMargins(5, 0, 5, 0);
    buttonsStackView_->setSpacing(5);
    buttonsStackView_->addStretch(1);
    editButton_ = new TrackHeaderButton;
    setupEditButton();
    buttonsStackView_->addWidget(editButton_);
    observeStateChanges();
}

void TimelineHeaderView::setupEditButton()
{
    editButton_->setIcon(QIcon(QPixmap::fromImage(image(QStringLiteral("scissors"), QSizeF(14, 14), true))));
    editButton_->setCheckable(true);
    // Unlike the row headers' buttons, the toggle keeps its border: its state shows at all times.
    editButton_->setAutoRaise(false);
    editButton_->setAccessibleName(tr("Trim movie"));
    editButton_->setToolTip(tr("Trim movie"));
    connect(editButton_, &QToolButton::clicked, this, &TimelineHeaderView::editMode);
}

void TimelineHeaderView::observeStateChanges()
{
    auto& center = wren::NotificationCenter::defaultCenter();
    // The old registration goes first; otherwise notices from the former state object would still
    // move the toggle.
    if (stateChangesNotificationObserver_) center.removeObserver(*stateChangesNotificationObserver_);
    stateChangesNotificationObserver_ = center.observe(
        std::string(NotificationName::didChangeState), appState_, [self = QPointer(this)](const wren::Notification& notice) {
            if (!self) return;
            const auto state = AppState::stateFromUserInfo(notice.userInfo.value_or(QVariantMap()),
                                                           AppState::StateKey::newState);
            // setChecked() does not emit clicked, so showing a state does not lead back into
            // editMode().
            self->editButton_->setChecked(state == AppState::State::videoEditing);
        });
}

void TimelineHeaderView::editMode()
{
    if (!appState_) {
        // A checkable button has already flipped itself when clicked arrives, so the flip is
        // undone here.
        editButton_->setChecked(false);
        return;
    }
    const bool trimming = appState_->state() == AppState::State::videoEditing;
    // The button shows the state that the notice reports, not its own toggling.
    editButton_->setChecked(trimming);
    // From edition, a click checks the button, the line above unchecks it, and the notice of
    // videoEditing checks it again.
    appState_->setState(trimming ? AppState::State::edition : AppState::State::videoEditing);
}

void TimelineHeaderView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), Qt::black);
}

} // namespace corvane
