/*
 * Maps each reason for refusing a binary property list to fixed English text: a summary for every
 * value, and a further cause just where the summary leaves something to explain.
 */
#include "platform/system/BinaryPropertyListError.h"

namespace corvane {

std::string errorDescription(BinaryPropertyListError error)
{
    switch (error) {
    case BinaryPropertyListError::notPropertyList: return "The data is not a binary property list.";
    case BinaryPropertyListError::badTrailer: return "The property list's object table is damaged.";
    case BinaryPropertyListError::badObject: return "The property list holds a damaged object.";
    case BinaryPropertyListError::tooDeep: return "The property list is nested too deeply.";
    case BinaryPropertyListError::tooLarge: return "The property list is too large.";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer;
    // without it the function would end without returning a string, which is undefined behaviour.
    return "The property list could not be read.";
}

std::optional<std::string> errorFailureReason(BinaryPropertyListError error)
{
    switch (error) {
    case BinaryPropertyListError::tooDeep: return "Containers may not hold themselves, nor be nested beyond a fixed depth.";
    case BinaryPropertyListError::tooLarge: return "Read out, its values would take more memory than a small multiple of its size, a shared "
                                                      "object counted at every reference to it.";
    // Listed rather than left to a default label, so compiler warnings about unhandled enumerators
    // stay useful.
    case BinaryPropertyListError::notPropertyList:
    case BinaryPropertyListError::badTrailer:
    case BinaryPropertyListError::badObject: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
