#pragma once

// A stand-in for the movie timeline until it is built. It keeps what the editor hands it (the
// editing state, the player, the settings object, the trim mode) and does nothing with it; the
// timeline's issue fills in each operation.

#include "Corvane/settings/AnnotationSettings.h"
#include "platform/media/RationalTime.h"

#include <QFrame>
#include <QPointer>

#include <memory>

namespace corvane {

class AppState;
class ParameterizableViewController;
class SettingsObject;
class WFAVPlayer;

// What the timeline tells the editor.
class MovieTracksViewControllerDelegate {
public:
    virtual ~MovieTracksViewControllerDelegate() = default;
    // The user selected this annotation's segment on the annotations track.
    virtual void selectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) = 0;
};

class MovieTracksViewController : public QFrame {
public:
    explicit MovieTracksViewController(QWidget* parent = nullptr) : QFrame(parent)
    {
        setObjectName(QStringLiteral("MovieTracksViewController"));
        setMinimumHeight(120);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    AppState* appState() const { return appState_; }
    void setAppState(AppState* state)
    {
        appState_ = state;
        ++headerRefreshes_;
    }
    int headerRefreshes() const { return headerRefreshes_; }

    // --- What the editor drives.
    // The overlay controller of the track container and of every track.
    virtual void setParametizableViewController(ParameterizableViewController* controller) { overlay_ = controller; }
    WFAVPlayer* player() const { return player_; }
    virtual void setPlayer(WFAVPlayer* player) { player_ = player; }
    SettingsObject* settingsObject() const { return settingsObject_; }
    void setSettingsObject(SettingsObject* object) { settingsObject_ = object; }
    virtual void propagateSettingsObject() {}
    virtual void bindTrackVisibility() {}
    virtual void unbindTrackVisibility() {}
    MovieTracksViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(MovieTracksViewControllerDelegate* delegate) { delegate_ = delegate; }

    // Reloads every track from the settings object.
    virtual void reloadTracks() {}
    virtual bool hasSelectedSegments() const { return false; }
    virtual void deselectAllSegments() {}
    virtual void removeSelectedSegments() {}
    // The trim mode: begin and end markers instead of the play marker.
    bool editMode() const { return editMode_; }
    void setEditMode(bool editMode) { editMode_ = editMode; }
    virtual void updateMarkersVisibility() {}
    // Sets the player's start play time and seeks there.
    virtual void seek(RationalTime) {}
    // Brings the annotation's segment to the front of the annotations row, unselected.
    virtual void bringToFront(const std::shared_ptr<AnnotationSettings>&) {}

private:
    AppState* appState_ = nullptr;
    int headerRefreshes_ = 0;
    ParameterizableViewController* overlay_ = nullptr;
    WFAVPlayer* player_ = nullptr;
    SettingsObject* settingsObject_ = nullptr;
    MovieTracksViewControllerDelegate* delegate_ = nullptr;
    bool editMode_ = false;
};

} // namespace corvane
