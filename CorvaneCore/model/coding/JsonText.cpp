/*
 * Turns the JSON library's exceptions into return values: unreadable text gives a dataCorrupted
 * error with an empty path, and a tree that cannot be dumped gives no value.
 */
#include "CorvaneCore/model/coding/JsonText.h"

namespace corvane {

std::expected<Json, DecodingError> parseJson(std::string_view text)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        return std::unexpected(DecodingError{DecodingErrorKind::dataCorrupted,
                                             std::string("The given data was not valid JSON: ") + error.what(), {}});
    }
}

std::optional<std::string> dumpJson(const Json& json, bool pretty)
{
    try {
        // Indent -1 writes no line breaks; strict throws on invalid UTF-8 instead of replacing it.
        return json.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace corvane
