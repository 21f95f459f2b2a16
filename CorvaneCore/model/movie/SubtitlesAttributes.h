#pragma once

#include "CorvaneCore/model/values/SharedList.h"
#include "CorvaneCore/model/coding/StoredAlike.h"
#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/values/Color.h"
#include "CorvaneCore/model/values/Font.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"
#include "platform/media/RationalTime.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One timed text over a movie.
struct SubtitleAttributes {
    std::string text;
    MediaTime startTime = MediaTime::zero();
    MediaTime duration = MediaTime::zero();
    std::optional<Font> font; // without one, the style's default font applies

    // Whether the subtitle shows at the movie time: from startTime up to, and not including,
    // startTime + duration, compared exactly. An invalid time never shows.
    bool showsAt(const RationalTime& time) const;
};

DecodeStatus decodeValue(const Json& json, SubtitleAttributes& value);
Encoded encodeValue(const SubtitleAttributes& value);
// Field by field, as encodeValue writes them (StoredAlike.h).
bool storedAlike(const SubtitleAttributes& one, const SubtitleAttributes& other);

// The subtitles of a movie and their common style. Paddings and margins are fractions of the
// rendered frame: top and bottom of its height, leading and trailing of its width.
struct SubtitlesAttributes {
    enum class BackgroundType { none, color, blur };

    SharedList<SubtitleAttributes> subtitles; // later ones are composited over earlier ones
    Font defaultFont = Font::ofSize(16);
    Padding padding;                           // between the text and the edges of its box
    Padding margin;                            // between the box and the edges of the frame
    Position position = Position::bottomCenter;
    BackgroundType backgroundType = BackgroundType::none;
    Color backgroundColor{RgbaColor{1, 1, 1, 1}}; // white, for the color background
    double backgroundBlurValue = 0;                // pixels of the rendered frame, for the blur background

    // The subtitles that show at the movie time, in list order.
    std::vector<SubtitleAttributes> subtitlesShownAt(const RationalTime& time) const;
};

template <>
struct EnumTexts<SubtitlesAttributes::BackgroundType> {
    static constexpr std::array texts{std::string_view("none"), std::string_view("color"), std::string_view("blur")};
};

DecodeStatus decodeValue(const Json& json, SubtitlesAttributes& value);
Encoded encodeValue(const SubtitlesAttributes& value);
bool storedAlike(const SubtitlesAttributes& one, const SubtitlesAttributes& other);

} // namespace corvane
