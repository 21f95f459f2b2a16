#pragma once

#include "commons/notifications/NotificationCenter.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace corvane {

class AppState;
class TrackHeaderButton;

// The strip above the row headers, level with the time ruler, with the scissors toggle that
// switches the editing state between edition and video editing (trimming). The toggle shows the
// state as each "DidChangeState" notice reports it.
class TimelineHeaderView : public QWidget {
    Q_OBJECT

public:
    explicit TimelineHeaderView(QWidget* parent = nullptr);
    ~TimelineHeaderView() override;

    AppState* appState() const { return appState_; }
    // Call observeStateChanges() afterwards to follow the new object's notices.
    void setAppState(AppState* state) { appState_ = state; }
    // Replaces the registration for "DidChangeState" with one for the current state object (any
    // sender while there is none).
    void observeStateChanges();

    TrackHeaderButton* editButton() const { return editButton_; }

    // The toggle's action: video editing becomes edition, any other state video editing. Without
    // a state object nothing changes and the toggle keeps showing what it did.
    void editMode();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupViews();
    void setupEditButton();

    AppState* appState_ = nullptr;
    QHBoxLayout* buttonsStackView_ = nullptr;
    TrackHeaderButton* editButton_ = nullptr;
    std::optional<wren::NotificationObserverToken> stateChangesNotificationObserver_;
};

} // namespace corvane
