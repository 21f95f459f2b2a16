#pragma once

#include "Corvane/recording/PickerPanels.h"
#include "Corvane/recording/SelectionManager.h"
#include "Corvane/recording/WindowScreen.h"
#include "Corvane/recording/WindowSelectionState.h"
#include "platform/capture/StackedWindowsWatch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace corvane {

// Runs one pick of a screen, a window or an area: covers each screen with its own panel over a
// picture of it taken at the start, takes the keyboard, and reports the choice to its delegate
// on the next turn of the main loop. A pick ends once: Escape, a click, a drawn area, a lost
// keyboard or a change of the screens ends it. Every pick uses a new manager; managers given the
// same panels hand them on, each taking them at its start and giving them back at its end.
class ScreenSelectionManager : public QObject, public SelectionManager, public WindowScreenViewDelegate {
public:
    explicit ScreenSelectionManager(X11Session session = X11Session::fromEnvironment(),
                                    std::shared_ptr<PickerPanels> panels = nullptr);
    ~ScreenSelectionManager() override;

    void startSelection() override;
    const std::optional<Selection>& selection() const override { return selection_; }
    void stopSelection(std::optional<Selection> result);

    const WindowSelectionState& state() const { return *state_; }
    const std::vector<std::unique_ptr<WindowScreen>>& windowsScreen() const { return windowsScreen_; }
    bool isRunning() const { return running_; }

    void windowScreenView(WindowScreenView& view, const WindowSelection& item) override;
    void windowScreenViewDidCancel(WindowScreenView& view) override;

    // A modifier went down or up: precise mode, purpose and window offers follow.
    void flagsChanged(Qt::KeyboardModifiers flags);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void layoutWindowScreens(const std::vector<CaptureScreen>& screens);
    void hideWindowScreens();
    void setCursorHidden(bool hidden);
    void updateCursors();
    void watchScreenChanges();
    std::optional<std::vector<StackedWindow>> queryWindows();
    std::vector<std::uint32_t> ownWindows() const;

    X11Session session_;
    std::shared_ptr<PickerPanels> panels_;
    std::optional<StackedWindowsWatch> windowList_;
    std::shared_ptr<WindowSelectionState> state_ = std::make_shared<WindowSelectionState>();
    std::shared_ptr<PickerDesktop> desktop_ = std::make_shared<PickerDesktop>();
    std::vector<std::unique_ptr<WindowScreen>> windowsScreen_;
    std::optional<Selection> selection_;
    std::vector<QMetaObject::Connection> screenWatches_;
    bool cursorIsHidden_ = false;
    bool running_ = false;
    bool started_ = false;
};

// The picker of the application's screens, with the panels its picks hand on.
std::unique_ptr<SelectionManager> makeScreenSelectionManager(std::shared_ptr<PickerPanels> panels);

} // namespace corvane
