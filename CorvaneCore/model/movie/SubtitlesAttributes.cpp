/*
 * Decides which subtitles show at a movie time, and codes and compares single subtitles and their
 * common style. The time test works on whole-number fractions in 128-bit arithmetic, so no
 * rounding can shift the moment a subtitle appears or disappears. The style asks each subtitle in
 * turn and collects those that answer yes. For either type, the reader, the writer and the
 * comparison cover the same fields and have to change together.
 */
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <utility>

namespace corvane {
namespace {

// Wide enough for a 64-bit value times two 32-bit time scales.
__extension__ using Wide = __int128;

} // namespace

bool SubtitleAttributes::showsAt(const RationalTime& time) const
{
    const RationalTime start = startTime.cmTime();
    const RationalTime length = duration.cmTime();
    // The cross-multiplication below holds only for plain numbers, so one time without a number is
    // enough to hide the subtitle.
    if (!time.isNumeric() || !start.isNumeric() || !length.isNumeric()) return false;

    // With every scale above zero, start <= time < start + length is
    // 0 <= (time - start) and (time - start) < length, over common denominators.
    const Wide elapsed = Wide{time.value} * start.timeScale - Wide{start.value} * time.timeScale; // over t*s
    if (elapsed < 0) return false;
    // Both sides are multiplied out instead of divided. With start 2/1, length 1/1 and time
    // 1500/600, elapsed is 1500 - 1200 = 300, and 300 < 600 shows the subtitle; at 1800/600
    // elapsed is 600 and it is gone. A length of zero or less never shows.
    return elapsed * length.timeScale < Wide{length.value} * time.timeScale * start.timeScale;
}

std::vector<SubtitleAttributes> SubtitlesAttributes::subtitlesShownAt(const RationalTime& time) const
{
    std::vector<SubtitleAttributes> shown;
    // Overlapping subtitles are all returned, as copies. The list order must be kept, since it
    // decides which one is drawn on top.
    for (const auto& subtitle : subtitles)
        if (subtitle.showsAt(time)) shown.push_back(subtitle);
    return shown;
}

DecodeStatus decodeValue(const Json& json, SubtitleAttributes& value)
{
    KeyedReader in(json);
    in("text", value.text)("startTime", value.startTime)("duration", value.duration)("font", value.font);
    return in.finish();
}

Encoded encodeValue(const SubtitleAttributes& value)
{
    KeyedWriter out;
    out("text", value.text)("startTime", value.startTime)("duration", value.duration)("font", value.font);
    return std::move(out).finish();
}

bool storedAlike(const SubtitleAttributes& one, const SubtitleAttributes& other)
{
    return storedAlike(one.text, other.text) && storedAlike(one.startTime, other.startTime) &&
           storedAlike(one.duration, other.duration) && storedAlike(one.font, other.font);
}

DecodeStatus decodeValue(const Json& json, SubtitlesAttributes& value)
{
    KeyedReader in(json);
    in("subtitles", value.subtitles)("defaultFont", value.defaultFont)("padding", value.padding)(
        "margin", value.margin)("position", value.position)("backgroundType", value.backgroundType)(
        "backgroundColor", value.backgroundColor)("backgroundBlurValue", value.backgroundBlurValue);
    return in.finish();
}

Encoded encodeValue(const SubtitlesAttributes& value)
{
    KeyedWriter out;
    // The color and the blur value are written whatever the background type is, so a style keeps
    // them while its background is none.
    out("subtitles", value.subtitles)("defaultFont", value.defaultFont)("padding", value.padding)(
        "margin", value.margin)("position", value.position)("backgroundType", value.backgroundType)(
        "backgroundColor", value.backgroundColor)("backgroundBlurValue", value.backgroundBlurValue);
    return std::move(out).finish();
}

bool storedAlike(const SubtitlesAttributes& one, const SubtitlesAttributes& other)
{
    // The color and the blur value also count when the background type does not use them.
    return storedAlike(one.subtitles, other.subtitles) && storedAlike(one.defaultFont, other.defaultFont) &&
           storedAlike(one.padding, other.padding) && storedAlike(one.margin, other.margin) &&
           storedAlike(one.position, other.position) && storedAlike(one.backgroundType, other.backgroundType) &&
           storedAlike(one.backgroundColor, other.backgroundColor) &&
           storedAlike(one.backgroundBlurValue, other.backgroundBlurValue);
}

} // namespace corvane
