#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why bytes could not be read as a binary property list.
enum class BinaryPropertyListError {
    notPropertyList, // no "bplist00" header, or too short for a trailer
    badTrailer,      // the trailer's sizes, counts or offsets do not fit the bytes
    badObject,       // an object of an unknown kind, running past its end, or a bad reference
    tooDeep,         // containers nested deeper than the reader follows, or holding themselves
    tooLarge,        // the values read out would take far more memory than the bytes they come from
};

std::string errorDescription(BinaryPropertyListError error);
std::optional<std::string> errorFailureReason(BinaryPropertyListError error);

} // namespace corvane
