/*
 * Builds the path of a coding failure from the inside out and turns the failure into text. As an
 * error returns through nested values, the enclosing levels call within() on it, so the path ends
 * up in root-first order. pathText joins that path for errorDescription, while errorFailureReason
 * hands over the detail on its own.
 */
#include "CorvaneCore/model/coding/CodingError.h"

namespace corvane {
namespace {

std::string joinPath(const std::vector<std::string>& path)
{
    std::string text;
    for (const auto& key : path) {
        // The keys "effects", "[2]", "startTime" give "effects[2].startTime": an index attaches
        // without a dot, and so does the first key.
        if (!text.empty() && !key.starts_with('[')) text += '.';
        text += key;
    }
    return text.empty() ? "the top level" : text;
}

std::string decodingKindText(DecodingErrorKind kind)
{
    switch (kind) {
    case DecodingErrorKind::typeMismatch: return "type mismatch";
    case DecodingErrorKind::valueNotFound: return "value not found";
    case DecodingErrorKind::keyNotFound: return "key not found";
    case DecodingErrorKind::dataCorrupted: return "data corrupted";
    }
    return "unknown";
}

} // namespace

DecodingError& DecodingError::within(std::string key)
{
    // The innermost key is added first, so later ones go in front; appending would reverse the
    // path.
    codingPath.insert(codingPath.begin(), std::move(key));
    return *this;
}

std::string DecodingError::pathText() const { return joinPath(codingPath); }

std::string errorDescription(const DecodingError& error)
{
    return "The data couldn't be read because it isn't in the correct format (" + decodingKindText(error.kind) +
           " at " + error.pathText() + ").";
}

std::optional<std::string> errorFailureReason(const DecodingError& error) { return error.detail; }

EncodingError& EncodingError::within(std::string key)
{
    codingPath.insert(codingPath.begin(), std::move(key));
    return *this;
}

std::string EncodingError::pathText() const { return joinPath(codingPath); }

std::string errorDescription(const EncodingError& error)
{
    return "The data couldn't be written because it isn't in the correct format (invalid value at " +
           error.pathText() + ").";
}

std::optional<std::string> errorFailureReason(const EncodingError& error) { return error.detail; }

} // namespace corvane
