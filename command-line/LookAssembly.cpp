#include "command-line/LookAssembly.h"

#include "command-line/ArgumentUrl.h"
#include "platform/system/TextDecoding.h"
#include "platform/system/UrlReader.h"

namespace corvane {
namespace {

std::optional<Json> objectOfText(std::string_view text)
{
    auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    return std::move(*json);
}

// The JSON object read from the file or URL the entry names, if it names one the tool may read.
std::optional<Json> objectAtUrl(const std::string& entry)
{
    const auto url = argumentUrl(entry);
    if (!url || !isReadableUrl(*url)) return std::nullopt;
    const auto bytes = readUrl(*url);
    if (!bytes) return std::nullopt;
    const auto text = decodeText(*bytes);
    if (!text) return std::nullopt;
    return objectOfText(text->toStdString());
}

} // namespace

std::optional<Json> entryObject(const std::string& entry, const BuiltInTable& table)
{
    if (entry.empty()) return objectOfText(table.first().json);
    if (const auto text = table.json(entry)) return objectOfText(*text);
    if (auto object = objectAtUrl(entry)) return object;
    return objectOfText(entry);
}

void mergeJsonObject(Json& target, const Json& addition)
{
    for (const auto& [key, value] : addition.items()) {
        const auto existing = target.find(key);
        if (existing != target.end() && existing->is_object() && value.is_object()) {
            mergeJsonObject(*existing, value);
        } else {
            target[key] = value;
        }
    }
}

} // namespace corvane
