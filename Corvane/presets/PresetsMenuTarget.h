#pragma once

// What the presets menu asks of the editor it previews and restyles: the presets to list, the
// shown document's annotations, a temporary look for the preview and a look to apply.

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <QSize>

#include <optional>

namespace corvane {

class PresetsManager;

class PresetsMenuTarget {
public:
    virtual ~PresetsMenuTarget() = default;
    virtual PresetsManager& presetsManager() const = 0;
    // The annotations of the shown document's current settings.
    virtual AnnotationsAttributes currentAnnotationsAttributes() const = 0;
    // Shows the look in the preview in place of the document's own, which stays as it is; none
    // shows the document's own look again.
    virtual void previewSnapshotAttributes(const std::optional<SnapshotAttributes>& temporary) = 0;
    // The size, in device pixels, of the view that shows the preview; empty before it is laid out.
    virtual QSize previewPixelSize() const = 0;
    // Restyles the shown document with the look, as one undoable change.
    virtual void applySnapshotSettings(const SnapshotAttributes& attributes) = 0;
};

} // namespace corvane
