#include "Corvane/recording/ScreenSelectionManager.h"

#include "Corvane/recording/PickerGeometry.h"
#include "Corvane/services/OwnWindowsOffScreen.h"
#include "Corvane/services/Toast.h"
#include "Corvane/services/ToastWindow.h"
#include "commons/logging/AppLogger.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace corvane {
namespace {

// The modifier a key is, if it is one.
std::optional<Qt::KeyboardModifier> modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    default: return std::nullopt;
    }
}

} // namespace

ScreenSelectionManager::ScreenSelectionManager(X11Session session, std::shared_ptr<PickerPanels> panels)
    : session_(std::move(session)), panels_(panels ? std::move(panels) : std::make_shared<PickerPanels>(session_))
{
}

ScreenSelectionManager::~ScreenSelectionManager()
{
    for (const auto& watch : screenWatches_) disconnect(watch);
    hideWindowScreens();
}

void ScreenSelectionManager::startSelection()
{
    if (started_) return; // a manager serves one pick
    started_ = running_ = true;
    if (delegate) delegate->selectionWillStart(*this);

    desktop_->screens = panels_->screens();
    if (desktop_->screens.empty()) {
        wren::AppLogger::error("no screen to pick from");
        stopSelection(std::nullopt);
        return;
    }
    // The screens as they are now, without the tip and the window the delegate just put aside:
    // panels show these pictures, the loupe reads them.
    OwnWindowsOffScreen::wait(session_);
    const ScreenSpace space = applicationScreenSpace();
    std::vector<QRect> bounds;
    for (const CaptureScreen& screen : desktop_->screens) bounds.push_back(screen.bounds);
    std::vector<std::optional<QImage>> pictures = panels_->grabber().grab(bounds);
    for (std::size_t index = 0; index < bounds.size(); ++index)
        state_->pictures.push_back({space.toScreen(bounds[index]), pictures[index].value_or(QImage())});
    windowList_.emplace(session_);
    desktop_->stackedWindows = [this] { return queryWindows(); };
    desktop_->ownWindows = [this] { return ownWindows(); };

    layoutWindowScreens(desktop_->screens);
    for (const auto& panel : windowsScreen_) {
        panel->show();
        panel->raise();
    }
    // Panels that bypass the window manager never become the active window: the keyboard is
    // taken instead, and a pick that cannot have it would not hear Escape.
    QWindow* keyboard = windowsScreen_.front()->windowHandle();
    if (!keyboard || !keyboard->setKeyboardGrabEnabled(true)) {
        wren::AppLogger::error("cannot take the keyboard for picking");
        stopSelection(std::nullopt);
        return;
    }
    watchScreenChanges();
    setCursorHidden(state_->preciseSelection);
    updateCursors();
    if (delegate) delegate->selectionDidStart(*this);
}

void ScreenSelectionManager::layoutWindowScreens(const std::vector<CaptureScreen>& screens)
{
    // One panel per screen: a panel's coordinates are then its display's own.
    for (const CaptureScreen& screen : screens) {
        auto panel = panels_->take(screen, state_, desktop_);
        panel->view().delegate = this;
        panel->installEventFilter(this);
        panel->view().installEventFilter(this);
        windowsScreen_.push_back(std::move(panel));
    }
}

void ScreenSelectionManager::watchScreenChanges()
{
    const auto cancel = [this] { stopSelection(std::nullopt); };
    screenWatches_.push_back(connect(qGuiApp, &QGuiApplication::screenAdded, this, cancel));
    screenWatches_.push_back(connect(qGuiApp, &QGuiApplication::screenRemoved, this, cancel));
    screenWatches_.push_back(connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, cancel));
    for (QScreen* screen : QGuiApplication::screens())
        screenWatches_.push_back(connect(screen, &QScreen::geometryChanged, this, cancel));
}

std::optional<std::vector<StackedWindow>> ScreenSelectionManager::queryWindows()
{
    return windowList_ ? windowList_->windows() : std::nullopt;
}

std::vector<std::uint32_t> ScreenSelectionManager::ownWindows() const
{
    std::vector<std::uint32_t> own;
    for (const auto& panel : windowsScreen_) own.push_back(std::uint32_t(panel->winId()));
    return own;
}

bool ScreenSelectionManager::eventFilter(QObject* watched, QEvent* event)
{
    if (!running_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: return true; // no shortcut of the application fires meanwhile
    case QEvent::Hide:
        // The panel holding the keyboard went away without us: the grab went with it.
        if (!windowsScreen_.empty() && watched == windowsScreen_.front().get()) stopSelection(std::nullopt);
        return false;
    default: return false;
    }
}

bool ScreenSelectionManager::handleKey(QKeyEvent* event)
{
    if (const auto modifier = modifierOfKey(event->key())) {
        if (event->isAutoRepeat()) return false;
        Qt::KeyboardModifiers flags = event->modifiers();
        flags.setFlag(*modifier, event->type() == QEvent::KeyPress);
        flagsChanged(flags);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        Magnifier& loupe = state_->magnifier;
        loupe.magnifierSize = Magnifier::next(loupe.magnifierSize);
        loupe.updateFrame();
        for (const auto& panel : windowsScreen_) panel->view().repaint();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        stopSelection(std::nullopt);
        return true;
    }
    return false;
}

void ScreenSelectionManager::flagsChanged(Qt::KeyboardModifiers flags)
{
    // Every change that finds Control down toggles: pressing it, and pressing another key
    // while it is held.
    if (flags.testFlag(Qt::ControlModifier)) {
        state_->preciseSelection = !state_->preciseSelection;
        state_->magnifier.isVisible = state_->preciseSelection;
        setCursorHidden(state_->preciseSelection);
    }
    state_->selectionType =
        flags.testFlag(Qt::AltModifier) ? Selection::SelectionType::record : Selection::SelectionType::snapshot;
    state_->checkWindows = !flags.testFlag(Qt::MetaModifier);
    updateCursors();
    for (const auto& panel : windowsScreen_) panel->view().update();
}

void ScreenSelectionManager::setCursorHidden(bool hidden)
{
    if (hidden == cursorIsHidden_) return;
    cursorIsHidden_ = hidden;
    updateCursors();
}

void ScreenSelectionManager::updateCursors()
{
    for (const auto& panel : windowsScreen_) panel->view().setCursor(panel->view().makeCursor());
}

void ScreenSelectionManager::windowScreenView(WindowScreenView&, const WindowSelection& item)
{
    if (!running_) return;
    if (!item.isValid) {
        stopSelection(std::nullopt);
        return;
    }
    Selection result;
    result.selectionType = state_->selectionType;
    if (item.screen) {
        result.displayId = item.screen->displayId;
        const ScreenSpace space = applicationScreenSpace();
        result.rect = item.selectionRect ? std::optional(item.screen->toDisplay(space.toRoot(*item.selectionRect)))
                                         : item.screen->areaOnDisplay();
    } else {
        result.windowId = item.windowId;
    }
    stopSelection(result);
}

void ScreenSelectionManager::windowScreenViewDidCancel(WindowScreenView&)
{
    stopSelection(std::nullopt);
}

void ScreenSelectionManager::stopSelection(std::optional<Selection> result)
{
    if (!running_) return;
    running_ = false;
    selection_ = std::move(result);
    if (delegate) delegate->selectionWillFinish(*this);
    cursorIsHidden_ = false;
    for (const auto& watch : screenWatches_) disconnect(watch);
    screenWatches_.clear();
    // The pick is taken or recorded from the screen once the panels are gone: what they showed
    // must not stay in the windows of programs that have not drawn again yet.
    if (selection_)
        for (const auto& panel : windowsScreen_) OwnWindowsOffScreen::watchLeaving(*panel);
    hideWindowScreens();
    if (ToastWindow* toast = Toast::shared().window()) toast->hide();
    QMetaObject::invokeMethod(
        this, [this] {
            if (delegate) delegate->selectionDidFinish(*this);
        },
        Qt::QueuedConnection);
}

void ScreenSelectionManager::hideWindowScreens()
{
    for (auto& panel : windowsScreen_) {
        panel->removeEventFilter(this);
        panel->view().removeEventFilter(this);
        if (QWindow* window = panel->windowHandle()) window->setKeyboardGrabEnabled(false);
        // Hidden, not deleted: the pick may end inside one of the panel's own event handlers.
        panels_->keep(std::move(panel));
    }
    windowsScreen_.clear();
}

std::unique_ptr<SelectionManager> makeScreenSelectionManager(std::shared_ptr<PickerPanels> panels)
{
    return std::make_unique<ScreenSelectionManager>(X11Session::fromEnvironment(), std::move(panels));
}

} // namespace corvane
