/*
 * Converts a movie's subtitles between the list the settings object holds and the model's
 * attributes, in list order both ways. Storing converts every entry. Loading tests both times of
 * an entry first and may drop it, so the loaded list can be shorter than the stored one.
 */
#include "Corvane/settings/SubtitlesObject.h"

#include "Corvane/settings/SettingsTime.h"
#include "commons/logging/AppLogger.h"

#include <string>

namespace corvane {
namespace {

std::string describe(const MediaTime& time)
{
    // Prints the raw value and scale, so a time that cannot be converted, such as 5/0, still reads
    // plainly in the log.
    return QString::number(time.value).toStdString() + "/" + std::to_string(time.timeScale);
}

} // namespace

SubtitlesAttributes SubtitlesObject::subtitlesAttributes() const
{
    SubtitlesAttributes attributes;
    attributes.subtitles.reserve(subtitles.subtitles.size());
    for (const Subtitle& subtitle : subtitles.subtitles) {
        SubtitleAttributes item;
        item.text = subtitle.text.toStdString();
        item.startTime = modelTime(subtitle.startTime);
        item.duration = modelTime(subtitle.duration);
        attributes.subtitles.push_back(std::move(item));
    }
    return attributes;
}

void SubtitlesObject::update(const SubtitlesAttributes& attributes)
{
    // Built aside and moved in at the end, which replaces the whole struct: the old language goes
    // along with the old entries.
    Subtitles loaded;
    loaded.subtitles.reserve(attributes.subtitles.size());
    for (std::size_t index = 0; index < attributes.subtitles.size(); ++index) {
        const SubtitleAttributes& item = attributes.subtitles[index];
        const std::optional<RationalTime> start = faithfulSettingsTime(item.startTime);
        const std::optional<RationalTime> duration = faithfulSettingsTime(item.duration);
        // One bad time drops the whole entry. With a time scale of 0 in the second of three, the
        // log names "subtitle 2 of 3" and two are kept.
        if (!start || !duration) {
            wren::AppLogger::error(wren::AppLogger::errorLine(
                "update(from:)", __LINE__, "a subtitle was left out: its times cannot be kept",
                "subtitle " + std::to_string(index + 1) + " of " + std::to_string(attributes.subtitles.size()) +
                    ", start " + describe(item.startTime) + ", duration " + describe(item.duration)));
            continue;
        }
        loaded.subtitles.push_back({*start, *duration, QString::fromStdString(item.text)});
    }
    subtitles = std::move(loaded);
}

} // namespace corvane
