#pragma once

#include "Corvane/timeline/MovieTrackSegmentValues.h"

#include <QString>

namespace corvane {

// A subtitle on the subtitles row.
class SubtitleValues : public MovieTrackSegmentValues {
public:
    // "default" for a subtitle added on the row, empty for one rebuilt from the settings; carried
    // only.
    QString language;
    QString text;
};

} // namespace corvane
