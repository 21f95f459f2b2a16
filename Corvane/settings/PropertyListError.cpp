#include "Corvane/settings/PropertyListError.h"

namespace corvane {

PropertyListError PropertyListError::fromDecoding(const DecodingError& error)
{
    return {Code::cannotDecode, errorDescription(error) + " " + errorFailureReason(error).value_or("")};
}

PropertyListError PropertyListError::fromEncoding(const EncodingError& error)
{
    return {Code::cannotEncode, errorDescription(error) + " " + errorFailureReason(error).value_or("")};
}

std::string errorDescription(const PropertyListError& error)
{
    switch (error.code) {
    case PropertyListError::Code::cannotRead: return "The settings file could not be read.";
    case PropertyListError::Code::notPropertyList: return "The settings file is not a property list.";
    case PropertyListError::Code::cannotDecode: return "The settings file does not hold valid settings.";
    case PropertyListError::Code::cannotEncode: return "The settings could not be encoded.";
    case PropertyListError::Code::cannotWrite: return "The settings file could not be written.";
    }
    return "Unknown settings file error.";
}

std::optional<std::string> errorFailureReason(const PropertyListError& error)
{
    if (error.detail.empty()) return std::nullopt;
    return error.detail;
}

} // namespace corvane
