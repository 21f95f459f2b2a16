/*
 * Gives the fixed English text for each failure of reading a keyed archive: one function says what
 * went wrong, the other adds a cause where the first sentence leaves several open. Neither switch
 * has a default, so a compiler can warn about an enumerator that is added but not handled.
 */
#include "platform/system/KeyedArchiveError.h"

namespace corvane {

std::string errorDescription(KeyedArchiveError error)
{
    switch (error) {
    case KeyedArchiveError::notPropertyList: return "The data is not a property list.";
    case KeyedArchiveError::notKeyedArchive: return "The data is not a keyed archive.";
    case KeyedArchiveError::foreignRoot: return "The archive holds an object of another kind.";
    case KeyedArchiveError::wrongType: return "The archive holds a value of an unexpected kind.";
    }
    return "The archive could not be read.";
}

std::optional<std::string> errorFailureReason(KeyedArchiveError error)
{
    switch (error) {
    case KeyedArchiveError::notKeyedArchive:
        return "It lacks the archiver's name and version, its object list or its root object.";
    case KeyedArchiveError::notPropertyList:
    case KeyedArchiveError::foreignRoot:
    case KeyedArchiveError::wrongType: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
