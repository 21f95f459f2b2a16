#pragma once

#include "CorvaneCore/model/movie/SubtitlesAttributes.h"
#include "platform/media/RationalTime.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

namespace corvane {

// One timed text of a movie.
struct Subtitle {
    RationalTime startTime = RationalTime::zero();
    RationalTime duration = RationalTime::zero();
    QString text;

    bool operator==(const Subtitle&) const = default;
};

// The subtitles of a movie, in list order.
struct Subtitles {
    QString language; // "default" from the subtitles row, empty when loaded; carried, not converted
    std::vector<Subtitle> subtitles;

    bool operator==(const Subtitles&) const = default;
};

// The list of subtitles that the settings object holds. A change of the list is published by
// storing a new object there; the object's own field is not observed.
class SubtitlesObject {
public:
    Subtitles subtitles;

    // The default subtitles attributes with these subtitles (no font of their own); the settings
    // object adds the style.
    SubtitlesAttributes subtitlesAttributes() const;
    // Replaces the subtitles with those of the attributes, in their order; the style is not read.
    // Times are truncated toward zero. A subtitle whose start or duration cannot be kept (not
    // finite, no 64-bit value, a time scale of zero or less) is left out and logged: guessing a
    // time for it would move it where it never was, and the rest still load.
    void update(const SubtitlesAttributes& attributes);
};

} // namespace corvane

Q_DECLARE_METATYPE(std::shared_ptr<corvane::SubtitlesObject>)
