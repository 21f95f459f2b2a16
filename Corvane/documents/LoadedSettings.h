#pragma once

// What a document's stored settings may hold that the editor can neither show nor store again.

#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What was left out of a document's settings as they were read, or put right: how many of each,
// and one line for the log per thing.
struct SettingsLeftOut {
    int nonFiniteAnnotations = 0;
    int overlongAnnotationTexts = 0;
    int nonFiniteOverlayShapes = 0;
    std::vector<std::string> logLines = {};
    int unreadableItems = 0;      // annotations, effects and subtitles that do not decode
    int impossibleTimes = 0;      // effects and subtitles whose times are no numbers
    int mendedTimes = 0;          // time ranges reversed or before the movie, put in order
    bool unreadableSettings = false; // the file held no readable settings: the default look is used
    int cutSubtitleTexts = 0;        // subtitle texts cut to the longest a subtitle holds

    bool empty() const
    {
        return nonFiniteAnnotations == 0 && overlongAnnotationTexts == 0 && nonFiniteOverlayShapes == 0
            && unreadableItems == 0 && impossibleTimes == 0 && mendedTimes == 0 && !unreadableSettings
            && cutSubtitleTexts == 0;
    }
    // Adds the counts and log lines of another reading step.
    void add(SettingsLeftOut other);
};

// The settings a document opens with, and what was left out of them.
struct LoadedSettings {
    SnapshotSettings settings;
    SettingsLeftOut leftOut;
};

// Reads the bytes of a document's settings file as the editor can show and store them: an
// annotation, effect or subtitle that does not decode is left out alone, and the rest of the
// settings decode without it; bytes that still hold no settings give the built-in default look,
// so the document's content stays at hand. Then leaveOutWhatCannotBeShown() and
// giveEffectsTheirDefaultPlaces() apply.
LoadedSettings readLoadedSettings(std::string_view bytes);

// Leaves out of a settings tree, before it is decoded, each annotation, effect (of the movie and of
// the camera bubble) and subtitle that does not decode, and a trim time that does not (the trim
// then starts at the beginning or runs to the end).
SettingsLeftOut leaveOutUnreadableItems(Json& tree);

// Puts the times of the movie's segments in order: an effect or subtitle whose time is no number
// (or beyond what a media time holds) is left out; a reversed range (a negative duration) is
// turned round and one that begins before the movie is moved to its beginning, keeping its length;
// a transition length below zero becomes zero. An effect put in order that another effect of its
// row would cover is moved to the nearest free place of the row that holds it; subtitles and
// annotations may overlap, and stay where they were put. The timed items
// count from the trim's start, so the movie begins that far before zero: an item of a trimmed
// movie may start below zero. The trim range is put in order first, the same way: a start
// before the movie becoming the movie's start and an end before it the movie's end. Times that
// are in order are kept exactly.
SettingsLeftOut mendSegmentTimes(SnapshotSettings& settings);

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

// Gives each zoom and focus stored without a rectangle, and each move without its rectangle or its
// path, the place a new one of its kind takes (EffectDefaults.h): the timeline shows it there, and
// the preview and the export then draw it there too. Nothing is told: an absent place means that.
void giveEffectsTheirDefaultPlaces(SnapshotSettings& settings);

// leaveOutNonFiniteShapes(), leaveOutOverlongAnnotationTexts(), mendSegmentTimes() and
// cutOverlongSubtitleTexts(), in that order.
SettingsLeftOut leaveOutWhatCannotBeShown(SnapshotSettings& settings);

// What the user is told when a document opens without something it held; none when nothing
// was left out.
std::optional<PresentableError> leftOutNotice(const SettingsLeftOut& leftOut);

// What the user is told when a document's trim began past the end of its movie, so that the
// whole movie is shown.
PresentableError trimPastMovieEndNotice();

} // namespace corvane
