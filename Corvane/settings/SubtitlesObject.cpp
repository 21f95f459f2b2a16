#include "Corvane/settings/SubtitlesObject.h"

#include "Corvane/settings/SettingsTime.h"

namespace corvane {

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
    Subtitles loaded;
    loaded.subtitles.reserve(attributes.subtitles.size());
    for (const SubtitleAttributes& item : attributes.subtitles) {
        loaded.subtitles.push_back(
            {settingsTime(item.startTime), settingsTime(item.duration), QString::fromStdString(item.text)});
    }
    subtitles = std::move(loaded);
}

} // namespace corvane
