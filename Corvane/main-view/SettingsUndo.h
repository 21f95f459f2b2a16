#pragma once

// The undo history of settings changes: one step per change on the document's own QUndoStack,
// each holding the whole settings before and after; a left-button drag in the main window (a
// slider, a colour wheel, a gradient knob) is one step however many changes it makes.
//
// The main window's pre-dispatch hook hands each event to eventWillDispatch(), which keeps it as
// the current event and closes the pending drag step unless the event continues that drag; the
// post-dispatch hook hands it to eventDidDispatch(). GUI thread only.

#include "Corvane/services/WindowEventsDelegate.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUndoStack;

namespace corvane {

class CorvaneDocument;

// The event the main window is dispatching, as far as undo cares.
struct CurrentEvent {
    bool isLeftMouseDrag = false; // a move with the left button down
    std::uint64_t dragNumber = 0; // raised at each left press: the events of one drag share it
};

class SettingsUndo {
public:
    // Loads settings restored by Undo or Redo into the editor (which stores them in the document).
    using Restore = std::function<void(const std::shared_ptr<CorvaneDocument>&, const SnapshotSettings&)>;

    explicit SettingsUndo(Restore restore);

    // The current event: the innermost event being dispatched; none between events.
    std::optional<CurrentEvent> currentEvent() const;
    // Input events only (mouse, keys, wheel); others pass without effect.
    void eventWillDispatch(const WindowEvent& event, const std::shared_ptr<CorvaneDocument>& document);
    void eventDidDispatch(const WindowEvent& event);
    // For tests and non-window callers: the event to treat as current while `body` runs.
    void withCurrentEvent(std::optional<CurrentEvent> event, const std::function<void()>& body);

    // Before `document`'s settings are replaced by `next`. In a drag: the first change keeps the
    // settings before it as the pending step; later ones do nothing. Otherwise the pending step is
    // pushed, then this change. Nothing is pushed while registration is disabled or while a step
    // is being undone or redone.
    void registerSettingsUndo(const std::shared_ptr<CorvaneDocument>& document, const SnapshotSettings& next);
    // Pushes the pending drag step, with the document's present settings as its "after".
    void registerPendingSettingsUndo(const std::shared_ptr<CorvaneDocument>& document);
    // Forgets the pending step (showing another document).
    void discardPendingStep();

    // The bracket around loads that are no change of the user's. Disabling first pushes a
    // pending drag step, so that it is not lost. Brackets nest.
    void disableUndoRegistration(const std::shared_ptr<CorvaneDocument>& document);
    void enableUndoRegistration();
    bool isRegistrationEnabled() const { return disabledCount_ == 0; }
    // Set while a step of the stack is being undone or redone.
    bool isRestoring() const { return restoring_ > 0; }

    std::optional<std::uint64_t> lastUndoEventNumber() const { return lastUndoEventNumber_; }
    const std::optional<SnapshotSettings>& lastSnapshotSettings() const { return lastSnapshotSettings_; }

private:
    void push(const std::shared_ptr<CorvaneDocument>& document, SnapshotSettings before, SnapshotSettings after);

    Restore restore_;
    std::vector<std::optional<CurrentEvent>> events_;
    std::optional<std::uint64_t> lastUndoEventNumber_;
    std::optional<SnapshotSettings> lastSnapshotSettings_;
    int disabledCount_ = 0;
    int restoring_ = 0;
    // Commands outlive the editor on their documents' stacks; they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace corvane
