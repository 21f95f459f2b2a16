#pragma once

#include "Corvane/scripting/CodingKey.h"
#include "CorvaneCore/model/coding/CodingError.h"

namespace corvane {

// The one failure of reading a settings string: data corrupted at the path's keys, with no detail.
DecodingError stringDecodingError(const CodingPath& path);

} // namespace corvane
