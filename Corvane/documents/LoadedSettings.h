#pragma once

// What a document's stored settings may hold that the editor can neither show nor store again.

#include "Corvane/settings/SnapshotSettings.h"

#include <string>
#include <vector>

namespace corvane {

// Leaves out of the settings the annotations and overlay shapes that hold a number that is not
// finite: no file can store one, so the document could never be saved again, and the renderer
// draws none of them. An annotation or an inner shape goes whole; such an outer shape becomes the
// zero shape, as if none was defined. Gives one line for the log per thing left out.
std::vector<std::string> leaveOutNonFiniteShapes(SnapshotSettings& settings);

// Leaves out the annotations whose text is longer than maximumAnnotationTextLength: no editor
// makes one, and laying it out would freeze the window. One line for the log per annotation.
std::vector<std::string> leaveOutOverlongAnnotationTexts(SnapshotSettings& settings);

} // namespace corvane
