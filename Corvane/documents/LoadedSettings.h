#pragma once

// What a document's stored settings may hold that the editor can neither show nor store again.

#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// What was left out of a document's settings as they were read: how many of each, and one line
// for the log per thing left out.
struct SettingsLeftOut {
    int nonFiniteAnnotations = 0;
    int overlongAnnotationTexts = 0;
    int nonFiniteOverlayShapes = 0;
    std::vector<std::string> logLines;
    int cutSubtitleTexts = 0;

    bool empty() const
    {
        return nonFiniteAnnotations == 0 && overlongAnnotationTexts == 0 && nonFiniteOverlayShapes == 0
            && cutSubtitleTexts == 0;
    }
};

// Leaves out of the settings the annotations and overlay shapes that hold a number that is not
// finite: no file can store one, so the document could never be saved again, and the renderer
// draws none of them. An annotation or an inner shape goes whole; such an outer shape becomes the
// zero shape, as if none was defined.
SettingsLeftOut leaveOutNonFiniteShapes(SnapshotSettings& settings);

// Leaves out the annotations whose text is longer than maximumAnnotationTextLength: no editor
// makes one, and laying it out would freeze the window.
SettingsLeftOut leaveOutOverlongAnnotationTexts(SnapshotSettings& settings);

// Cuts the subtitle texts longer than maximumSubtitleTextLength to that length: no editor makes
// one, and laying it out would freeze the window. The subtitles keep their places and times.
SettingsLeftOut cutOverlongSubtitleTexts(SnapshotSettings& settings);

// The three above, in that order.
SettingsLeftOut leaveOutWhatCannotBeShown(SnapshotSettings& settings);

// What the user is told when a document opens without something it held; none when nothing
// was left out.
std::optional<PresentableError> leftOutNotice(const SettingsLeftOut& leftOut);

} // namespace corvane
