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
    tooLarge,        // the objects expand to far more values or text than the bytes could hold
};

std::string errorDescription(BinaryPropertyListError error);
std::optional<std::string> errorFailureReason(BinaryPropertyListError error);

} // namespace corvane
