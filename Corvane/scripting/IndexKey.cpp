/*
 * A position and its plain decimal text make equal keys; "+2" differs from 2.
 */
#include "Corvane/scripting/IndexKey.h"

#include "Corvane/scripting/ScalarText.h"

namespace corvane {

IndexKey::IndexKey(std::int64_t index) : CodingKey{QString::number(index), index} {}

IndexKey::IndexKey(const QString& text) : CodingKey{text, readScalar<std::int64_t>(text)} {}

} // namespace corvane
