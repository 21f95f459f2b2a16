#pragma once

// Carries the model's keyed coding into XML property lists and back: dictionaries, arrays,
// strings, booleans, integers and reals map one to one, so integer versus real is kept both
// ways. Data and date values (which no record holds) read as binary JSON, which every decoder
// refuses where a value is due and ignores under keys it does not know. Binary property lists
// ("bplist00") are read the same way; what is written is always the XML form.

#include "Corvane/settings/PropertyListError.h"
#include "CorvaneCore/model/coding/Json.h"

#include <expected>
#include <string>
#include <string_view>

namespace corvane {

std::expected<Json, PropertyListError> jsonFromPropertyList(std::string_view bytes);
std::expected<std::string, PropertyListError> propertyListFromJson(const Json& json);

} // namespace corvane
