#pragma once

#include <nlohmann/json.hpp>

namespace corvane {

// The tree of every JSON text and property list that the model reads or writes. Members keep
// their order; numbers keep integer versus real.
using Json = nlohmann::ordered_json;

} // namespace corvane
