#include "Corvane/main-view/SettingsUndo.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/SettingsUndoCommand.h"

#include <QMouseEvent>
#include <QUndoStack>

namespace corvane {
namespace {

// The events a user sends to the window; paints, timers and the like are no part of a drag.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

CurrentEvent currentEventOf(const WindowEvent& event)
{
    // A drag starts at its press: a dial or pad takes the pointer's value at once, and that change
    // belongs to the drag's one step.
    bool leftDrag = false;
    if (event.event->type() == QEvent::MouseMove)
        leftDrag = static_cast<QMouseEvent*>(event.event)->buttons().testFlag(Qt::LeftButton);
    if (event.event->type() == QEvent::MouseButtonPress)
        leftDrag = static_cast<QMouseEvent*>(event.event)->button() == Qt::LeftButton;
    return {leftDrag, event.pressNumber};
}

} // namespace

SettingsUndo::SettingsUndo(Restore restore) : restore_(std::move(restore)) {}

std::optional<CurrentEvent> SettingsUndo::currentEvent() const
{
    return events_.empty() ? std::nullopt : events_.back();
}

void SettingsUndo::eventWillDispatch(const WindowEvent& event, const std::shared_ptr<CorvaneDocument>& document)
{
    if (!isInputEvent(event.event->type())) return;
    const CurrentEvent current = currentEventOf(event);
    events_.push_back(current);
    // The drag goes on: its step stays open.
    if (current.isLeftMouseDrag && lastUndoEventNumber_ == current.dragNumber) return;
    registerPendingSettingsUndo(document);
}

void SettingsUndo::eventDidDispatch(const WindowEvent& event)
{
    if (!isInputEvent(event.event->type()) || events_.empty()) return;
    events_.pop_back();
}

void SettingsUndo::withCurrentEvent(std::optional<CurrentEvent> event, const std::function<void()>& body)
{
    events_.push_back(event);
    body();
    events_.pop_back();
}

void SettingsUndo::registerSettingsUndo(const std::shared_ptr<CorvaneDocument>& document, const SnapshotSettings& next)
{
    // Undo and Redo restore through the settings loop: the command already holds both values.
    if (isRestoring() || !document) return;
    const std::optional<CurrentEvent> event = currentEvent();
    const bool inDrag = event && event->isLeftMouseDrag &&
                        (!lastUndoEventNumber_ || *lastUndoEventNumber_ == event->dragNumber);
    if (inDrag) {
        if (!lastSnapshotSettings_) {
            lastUndoEventNumber_ = event->dragNumber;
            lastSnapshotSettings_ = document->snapshotSettings();
        }
        return;
    }
    registerPendingSettingsUndo(document);
    if (!isRegistrationEnabled()) return;
    push(document, document->snapshotSettings(), next);
}

void SettingsUndo::registerPendingSettingsUndo(const std::shared_ptr<CorvaneDocument>& document)
{
    if (!document || !lastSnapshotSettings_) return;
    SnapshotSettings before = std::move(*lastSnapshotSettings_);
    discardPendingStep();
    if (isRegistrationEnabled()) push(document, std::move(before), document->snapshotSettings());
}

void SettingsUndo::discardPendingStep()
{
    lastUndoEventNumber_.reset();
    lastSnapshotSettings_.reset();
}

void SettingsUndo::disableUndoRegistration(const std::shared_ptr<CorvaneDocument>& document)
{
    // A drag's step still open would otherwise be flushed into the disabled history and lost.
    if (disabledCount_ == 0) registerPendingSettingsUndo(document);
    ++disabledCount_;
}

void SettingsUndo::enableUndoRegistration()
{
    if (disabledCount_ > 0) --disabledCount_;
}

void SettingsUndo::push(const std::shared_ptr<CorvaneDocument>& document, SnapshotSettings before,
                        SnapshotSettings after)
{
    document->undoManager().push(new SettingsUndoCommand(
        document, std::move(before), std::move(after),
        [this, alive = std::weak_ptr<bool>(alive_)](const std::shared_ptr<CorvaneDocument>& target,
                                                    const SnapshotSettings& settings) {
            // The document outlives a closed editor: its history still restores it.
            if (alive.expired()) return target->setSnapshotSettings(settings);
            ++restoring_;
            restore_(target, settings);
            --restoring_;
        }));
}

} // namespace corvane
