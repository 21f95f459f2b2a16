#pragma once

#include "Corvane/settings/SnapshotSettings.h"

#include <QUndoCommand>

#include <functional>
#include <memory>

namespace corvane {

class CorvaneDocument;

// One change of a document's settings on its undo stack. The change is already made when the
// command is pushed, so the first redo does nothing; later undos and redos hand the settings to
// restore to `restore`, which stores them in the document and shows them.
class SettingsUndoCommand : public QUndoCommand {
public:
    using Restore = std::function<void(const std::shared_ptr<CorvaneDocument>&, const SnapshotSettings&)>;

    SettingsUndoCommand(std::weak_ptr<CorvaneDocument> document, SnapshotSettings previous, SnapshotSettings next,
                        Restore restore);

    void undo() override;
    void redo() override;

private:
    void apply(const SnapshotSettings& settings);

    std::weak_ptr<CorvaneDocument> document_;
    SnapshotSettings previous_;
    SnapshotSettings next_;
    Restore restore_;
    bool pushed_ = false;
};

} // namespace corvane
