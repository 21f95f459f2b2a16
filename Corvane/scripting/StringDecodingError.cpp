/*
 * Turns a coding path into a data-corrupted error by copying each key's text in path order.
 */
#include "Corvane/scripting/StringDecodingError.h"

namespace corvane {

DecodingError stringDecodingError(const CodingPath& path)
{
    DecodingError error{DecodingErrorKind::dataCorrupted, {}, {}};
    for (const auto& key : path) error.codingPath.push_back(key.stringValue.toStdString());
    return error;
}

} // namespace corvane
