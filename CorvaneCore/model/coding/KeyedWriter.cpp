#include "CorvaneCore/model/coding/KeyedWriter.h"

namespace corvane {

Encoded KeyedWriter::finish() &&
{
    if (error_) return std::unexpected(std::move(*error_));
    return std::move(object_);
}

} // namespace corvane
