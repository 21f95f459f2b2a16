#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a keyed archive, or a value in it, could not be read.
enum class KeyedArchiveError {
    notPropertyList, // the bytes are no binary property list
    notKeyedArchive, // the property list lacks the archiver's entries, or its root
    foreignRoot,     // the root object is of another class than the one asked for
    wrongType,       // a value is of another class than its key allows
};

std::string errorDescription(KeyedArchiveError error);
std::optional<std::string> errorFailureReason(KeyedArchiveError error);

} // namespace corvane
