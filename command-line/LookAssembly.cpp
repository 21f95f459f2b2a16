#include "command-line/LookAssembly.h"

#include "command-line/ArgumentUrl.h"
#include "command-line/StandardError.h"
#include "platform/system/TextDecoding.h"
#include "platform/system/UrlReader.h"

#include <cctype>

namespace corvane {
namespace {

// How much of a reason a message shows: the parser's quotes the text it stopped at.
constexpr long reasonLength = 200;

// Whether arrays and objects nest deeper than the limit anywhere in a JSON text. One pass over
// the brackets outside strings, without recursion, so that any text can be measured. Up to the
// first error the parser nests exactly as deep, and it stops there, so a text that passes never
// takes the parser deeper than the limit.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// A sentence of a description as a part of a message: "The file could not be read." reads
// "the file could not be read".
std::string fragment(std::string sentence)
{
    if (sentence.ends_with('.')) sentence.pop_back();
    if (!sentence.empty()) sentence.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence.front())));
    return sentence;
}

// The parser's message without its exception name: "parse error at line 1, column 2: ...".
std::string parseFailure(const DecodingError& error)
{
    const auto name = error.detail.find("[json.exception");
    const auto end = name == std::string::npos ? std::string::npos : error.detail.find("] ", name);
    return end == std::string::npos ? error.detail : error.detail.substr(end + 2);
}

std::expected<Json, std::string> objectAtUrl(const QUrl& url)
{
    const auto bytes = readUrl(url);
    if (!bytes) return std::unexpected(fragment(errorDescription(bytes.error())));
    const auto text = decodeText(*bytes);
    if (!text) return std::unexpected("not text");
    return objectOfEntryText(text->toStdString());
}

// Whether a text is meant as a JSON object or array: its first character other than white space
// opens one.
bool startsAsJsonText(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

} // namespace

std::expected<Json, std::string> objectOfEntryText(std::string_view text)
{
    if (nestsDeeperThan(text, maximumEntryDepth))
        return std::unexpected("nested deeper than " + std::to_string(maximumEntryDepth) + " levels");
    auto json = parseJson(text);
    if (!json) return std::unexpected(parseFailure(json.error()));
    if (!json->is_object()) return std::unexpected("not a JSON object");
    return std::move(*json);
}

std::expected<Json, UnusableEntry> entryObject(const std::string& entry, const BuiltInTable& table)
{
    const auto withReason = [](std::expected<Json, std::string> object) -> std::expected<Json, UnusableEntry> {
        if (!object) return std::unexpected(UnusableEntry{false, std::move(object.error())});
        return std::move(*object);
    };
    if (entry.empty()) return withReason(objectOfEntryText(table.first().json));
    if (const auto text = table.json(entry)) return withReason(objectOfEntryText(*text));
    const auto url = argumentUrl(entry);
    if (!url || !isReadableUrl(*url)) {
        auto inlineObject = objectOfEntryText(entry);
        if (!inlineObject && !startsAsJsonText(entry)) return std::unexpected(UnusableEntry{true, {}});
        return withReason(std::move(inlineObject));
    }
    auto object = objectAtUrl(*url);
    if (object) return std::move(*object);
    // The name of a file that gives no object may still be inline JSON of its own; if it is not,
    // what went wrong with the file is what the user needs to hear.
    if (auto inlineObject = objectOfEntryText(entry)) return std::move(*inlineObject);
    return withReason(std::move(object));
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

std::string ignoredEntryMessage(std::string_view option, std::string_view entry, std::string_view reason)
{
    return "Ignoring " + std::string(option) + " entry \"" + printableText(entry, quotedArgumentLength) + "\": " +
           printableText(reason, reasonLength) + ".";
}

std::string unknownNameMessage(const EntryKind& kind, std::string_view entry)
{
    return "Ignoring " + std::string(kind.option) + " entry \"" + printableText(entry, quotedArgumentLength) +
           "\": no built-in " + std::string(kind.name) + " and no file has that name (\"corv list " +
           std::string(kind.listed) + "\" lists the " + std::string(kind.name) + "s).";
}

std::string noUsableEntryMessage(const EntryKind& kind)
{
    return "No " + std::string(kind.option) + " entry could be used; " + std::string(kind.noneUsable) + ".";
}

std::string undecodedLookMessage(std::string_view option, const DecodingError& error, std::string_view fallback)
{
    return "Ignoring " + std::string(option) + ": \"" + printableText(error.pathText()) + "\" " +
           printableText(fragment(error.detail)) + "; using the default " + std::string(fallback) + ".";
}

} // namespace corvane
