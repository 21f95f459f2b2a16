#pragma once

#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/coding/Json.h"

#include <optional>

namespace corvane {

// The record a settings object was loaded from, beside the record the object made of it right
// after the load. The object holds some stored values in another form (a time in 1/600 s, one
// number for four sides, no picture for an empty one) and others not at all, so a record it makes
// differs from the stored one even where nobody changed anything. Measured against the baseline,
// a later record of the object keeps every stored value whose converted form has not changed.
class SettingsBaseline {
public:
    SettingsBaseline(const SnapshotSettings& loaded, SnapshotSettings converted);

    // `edited`, a later record of the same object, whose snapshot, animation and movie parts keep
    // the loaded values wherever their converted values are as they were: member by member through
    // nested records, lists whole, pictures by their pixels. A part the loaded record did not have
    // stays absent until one of its values changes. Everything else of `edited` is kept.
    SnapshotSettings keepUnedited(SnapshotSettings edited) const;

    // The loaded part, and the trees of the loaded and converted parts without what is compared
    // apart: pictures, and a movie's effects and subtitles (no tree when a part cannot be written:
    // a value that is not finite, say).
    template <class T>
    struct Part {
        std::optional<T> loaded;
        std::optional<Json> loadedTree;
        T converted;
        std::optional<Json> convertedTree;
    };

private:
    Part<SnapshotAttributes> snapshot_;
    Part<AnimationAttributes> animation_;
    Part<MovieAttributes> movie_;
};

} // namespace corvane
