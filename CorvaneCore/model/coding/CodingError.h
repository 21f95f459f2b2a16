#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Why a JSON (or property-list) tree could not be read as a record.
enum class DecodingErrorKind {
    typeMismatch,  // a member holds another JSON type than its field's form
    valueNotFound, // a required member is null
    keyNotFound,   // a required member is missing
    dataCorrupted, // the JSON type is right but the value is not (enum text, range, fraction)
};

struct DecodingError {
    DecodingErrorKind kind;
    std::string detail;                 // what was expected or found
    std::vector<std::string> codingPath; // keys and indexes from the root to the member

    // Adds the key (or "[index]") of an enclosing member in front of the path.
    DecodingError& within(std::string key);
    std::string pathText() const;
};

std::string errorDescription(const DecodingError& error);
std::optional<std::string> errorFailureReason(const DecodingError& error);

// Why a record could not be written: a number that JSON cannot hold.
enum class EncodingErrorKind { invalidValue };

struct EncodingError {
    EncodingErrorKind kind;
    std::string detail;
    std::vector<std::string> codingPath;

    EncodingError& within(std::string key);
    std::string pathText() const;
};

std::string errorDescription(const EncodingError& error);
std::optional<std::string> errorFailureReason(const EncodingError& error);

using DecodeStatus = std::expected<void, DecodingError>;

} // namespace corvane
