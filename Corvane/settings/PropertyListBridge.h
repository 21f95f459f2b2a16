#pragma once

// Carries the model's keyed coding into XML property lists and back: dictionaries, arrays,
// strings, booleans, integers and reals map one to one, so integer versus real is kept both
// ways. Data and date values (which no record holds) read as binary JSON, which every decoder
// refuses where a value is due and ignores under keys it does not know. Binary property lists
// ("bplist00") are read the same way; what is written is always the XML form.

#include "Corvane/settings/PropertyListError.h"
#include "CorvaneCore/model/coding/Json.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

std::expected<Json, PropertyListError> jsonFromPropertyList(std::string_view bytes);
std::expected<std::string, PropertyListError> propertyListFromJson(const Json& json);

// Why a tree read from a property list holds what no property list can be written with: a real
// that is not finite, or a key or string with a control character other than tab, line feed and
// carriage return, or U+FFFE or U+FFFF (a binary list can hold them, XML cannot). None when every
// number and text can be written; data and dates are not looked at (no record holds one).
std::optional<std::string> unwritableValue(const Json& json);

// Whether a text can be written as a property list's string: no control character other than
// tab, line feed and carriage return, and no U+FFFE or U+FFFF.
bool isWritableText(std::string_view text);

} // namespace corvane
