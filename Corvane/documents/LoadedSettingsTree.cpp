#include "Corvane/documents/LoadedSettings.h"

#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "CorvaneCore/model/values/MediaTime.h"

#include <initializer_list>
#include <string_view>

namespace corvane {
namespace {

// The member at the end of a path of keys, when every step is an object that has it.
Json* memberAt(Json& tree, std::initializer_list<std::string_view> path)
{
    Json* at = &tree;
    for (const std::string_view key : path) {
        if (!at->is_object()) return nullptr;
        const auto found = at->find(std::string(key));
        if (found == at->end()) return nullptr;
        at = &*found;
    }
    return at;
}

std::string decodingReason(const DecodingError& error)
{
    return errorDescription(error) + " " + errorFailureReason(error).value_or("");
}

// Drops each item of the list at `path` that does not decode as an Item; a member that is no list
// is left for the decoding of the whole to refuse.
template <class Item>
void leaveOutUnreadable(Json& tree, std::initializer_list<std::string_view> path, std::string_view what,
                        SettingsLeftOut& leftOut)
{
    Json* list = memberAt(tree, path);
    if (!list || !list->is_array()) return;
    Json kept = Json::array();
    for (std::size_t place = 0; place < list->size(); ++place) {
        Item item;
        if (auto decoded = decodeValue((*list)[place], item); !decoded) {
            ++leftOut.unreadableItems;
            leftOut.logLines.push_back(std::string(what) + " " + std::to_string(place)
                                       + " left out: " + decodingReason(decoded.error()));
            continue;
        }
        kept.push_back(std::move((*list)[place]));
    }
    *list = std::move(kept);
}

// Drops a trim time that does not decode: the trim then has no such end.
void leaveOutUnreadableTrimTime(Json& tree, std::string_view key, SettingsLeftOut& leftOut)
{
    Json* movie = memberAt(tree, {"movieAttributes"});
    if (!movie || !movie->is_object() || !movie->contains(std::string(key))) return;
    MediaTime time;
    if (auto decoded = decodeValue((*movie)[std::string(key)], time); !decoded) {
        ++leftOut.mendedTimes;
        leftOut.logLines.push_back("movie " + std::string(key) + " left out: " + decodingReason(decoded.error()));
        movie->erase(std::string(key));
    }
}

} // namespace

SettingsLeftOut leaveOutUnreadableItems(Json& tree)
{
    SettingsLeftOut leftOut;
    leaveOutUnreadable<AnnotationAttributes>(tree, {"snapshotAttributes", "annotationsAttributes", "annotations"},
                                             "annotation", leftOut);
    leaveOutUnreadable<EffectAttributes>(tree, {"movieAttributes", "effects"}, "movie effect", leftOut);
    leaveOutUnreadable<EffectAttributes>(tree, {"movieAttributes", "videoCommentAttributes", "effects"},
                                         "camera effect", leftOut);
    leaveOutUnreadable<SubtitleAttributes>(tree, {"movieAttributes", "subtitlesAttributes", "subtitles"}, "subtitle",
                                           leftOut);
    leaveOutUnreadableTrimTime(tree, "startTime", leftOut);
    leaveOutUnreadableTrimTime(tree, "endTime", leftOut);
    return leftOut;
}

} // namespace corvane
