/*
 * Looks up members of one object and keeps the first failure, after which reads through the call
 * operators and required() do nothing. A root that is not an object counts as such a failure from
 * construction on.
 */
#include "CorvaneCore/model/coding/KeyedReader.h"

namespace corvane {

KeyedReader::KeyedReader(const Json& json)
{
    // Only the address is kept, so the tree must outlive the reader.
    if (json.is_object())
        object_ = &json;
    else
        error_ = typeMismatch("a dictionary", json);
}

const Json* KeyedReader::member(std::string_view key) const
{
    if (!object_) return nullptr;
    const auto found = object_->find(key);
    if (found == object_->end() || found->is_null()) return nullptr;
    return &*found;
}

const Json* KeyedReader::present(std::string_view key) const
{
    if (failed()) return nullptr;
    return member(key);
}

const Json* KeyedReader::presentOrFail(std::string_view key)
{
    // object_ is used unchecked here: it is null only when the constructor set error_, and
    // required() returns early in that case.
    const auto found = object_->find(key);
    if (found == object_->end()) {
        fail(key, {DecodingErrorKind::keyNotFound, "No value associated with key \"" + std::string(key) + "\"", {}});
        return nullptr;
    }
    if (found->is_null()) {
        fail(key, {DecodingErrorKind::valueNotFound, "Expected a value but found null instead", {}});
        return nullptr;
    }
    return &*found;
}

void KeyedReader::fail(std::string_view key, DecodingError error)
{
    if (failed()) return;
    error.within(std::string(key));
    error_ = std::move(error);
}

DecodeStatus KeyedReader::finish() const
{
    if (error_) return std::unexpected(*error_);
    return {};
}

} // namespace corvane
