/*
 * Moves a document between two whole settings values, with undo and redo sharing one path through
 * the callback. The document is held weakly, since its own undo stack owns the command and a
 * strong pointer would keep both alive.
 */
#include "Corvane/main-view/SettingsUndoCommand.h"

#include "Corvane/documents/CorvaneDocument.h"

namespace corvane {

SettingsUndoCommand::SettingsUndoCommand(std::weak_ptr<CorvaneDocument> document, SnapshotSettings previous,
                                         SnapshotSettings next, Restore restore)
    : document_(std::move(document)),
      previous_(std::move(previous)),
      next_(std::move(next)),
      restore_(std::move(restore))
{
}

void SettingsUndoCommand::undo() { apply(previous_); }

void SettingsUndoCommand::redo()
{
    // QUndoStack::push redoes at once; the change it records has already been made.
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    apply(next_);
}

void SettingsUndoCommand::apply(const SnapshotSettings& settings)
{
    // The lock keeps the document alive throughout the callback; a document already gone makes
    // this a no-op.
    if (auto document = document_.lock(); document && restore_) restore_(document, settings);
}

} // namespace corvane
