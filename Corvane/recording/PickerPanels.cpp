/*
 * Lends panels to picks and takes them back: keep() hides and stores one, take() hands out a
 * stored one set to the new screen, or makes one when none is stored. Ownership moves with the
 * pointer. screens() keeps its own X connection between calls.
 */
#include "Corvane/recording/PickerPanels.h"

#include "platform/capture/X11Displays.h"

#include <QScreen>

#include <algorithm>

namespace corvane {

// session_ is declared before grabber_, so it copies the argument before the move empties it.
PickerPanels::PickerPanels(X11Session session) : session_(session), grabber_(std::move(session)) {}

PickerPanels::~PickerPanels()
{
    // A pick may end, and its manager go, inside one of the panels' own event handlers.
    for (auto& panel : kept_) panel.release()->deleteLater();
}

std::vector<CaptureScreen> PickerPanels::screens()
{
    // An xcb connection in error never recovers, so it is dropped and a new one opened below.
    if (displays_ && xcb_connection_has_error(displays_->get())) displays_.reset();
    if (!displays_) {
        auto connection = x11::connectForCapture(session_);
        // On failure displays_ stays empty: this call reads the screens through the session, and
        // the next one tries to connect again.
        if (!connection || !x11::announceRandr(connection->get())) return captureScreens(session_);
        displays_ = std::move(*connection);
    }
    return captureScreens(x11::readDisplays(displays_->get(), displays_->root()));
}

std::unique_ptr<WindowScreen> PickerPanels::take(const CaptureScreen& screen,
                                                 std::shared_ptr<WindowSelectionState> state,
                                                 std::shared_ptr<const PickerDesktop> desktop)
{
    if (kept_.empty()) return std::make_unique<WindowScreen>(screen, std::move(state), std::move(desktop));
    // A panel of another size would need a new backing store.
    const auto samePlace = [&](const auto& panel) {
        return screen.screen && panel->geometry() == screen.screen->geometry();
    };
    auto found = std::ranges::find_if(kept_, samePlace);
    if (found == kept_.end()) found = kept_.begin();
    std::unique_ptr<WindowScreen> panel = std::move(*found);
    // The slot is null after the move and must leave the list, since the destructor calls
    // deleteLater() on each entry.
    kept_.erase(found);
    panel->cover(screen, std::move(state), std::move(desktop));
    return panel;
}

void PickerPanels::keep(std::unique_ptr<WindowScreen> panel)
{
    panel->hide();
    panel->view().uncover();
    kept_.push_back(std::move(panel));
}

} // namespace corvane
