/*
 * Turns failures of coding, reading and size into one error value, a code plus a detail text. The
 * code picks a fixed sentence for the user, while the detail, composed when the error is made,
 * comes back separately as the reason.
 */
#include "Corvane/settings/PropertyListError.h"

#include <system_error>

namespace corvane {

PropertyListError PropertyListError::fromDecoding(const DecodingError& error)
{
    return {Code::cannotDecode, errorDescription(error) + " " + errorFailureReason(error).value_or("")};
}

PropertyListError PropertyListError::fromEncoding(const EncodingError& error)
{
    return {Code::cannotEncode, errorDescription(error) + " " + errorFailureReason(error).value_or("")};
}

// An oversized file still gets `cannotRead`; `tooLarge` is kept for records about to be written.
PropertyListError PropertyListError::fromReading(RegularFileError error, int systemError, qint64 maximumBytes)
{
    std::string detail = errorDescription(error);
    // Zero means no system error number, so the general description stays; otherwise the system's
    // message replaces it, with a full stop added.
    if (error == RegularFileError::unreadable && systemError != 0)
        detail = std::generic_category().message(systemError) + ".";
    if (error == RegularFileError::tooLarge)
        detail = "The file is larger than " + std::to_string(maximumBytes) + " bytes, more than settings ever take.";
    return {Code::cannotRead, std::move(detail)};
}

PropertyListError PropertyListError::ofTooLarge(qint64 maximumBytes)
{
    return {Code::tooLarge, "Its settings file would take more than " + std::to_string(maximumBytes)
                                + " bytes, more than a settings file is read with. Use smaller pictures."};
}

std::string errorDescription(const PropertyListError& error)
{
    switch (error.code) {
    case PropertyListError::Code::cannotRead: return "The settings file could not be read.";
    case PropertyListError::Code::notPropertyList: return "The settings file is not a property list.";
    case PropertyListError::Code::cannotDecode: return "The settings file does not hold valid settings.";
    case PropertyListError::Code::cannotEncode: return "The settings could not be encoded.";
    case PropertyListError::Code::cannotWrite: return "The settings file could not be written.";
    case PropertyListError::Code::tooLarge: return "The settings are too large to be stored.";
    }
    // Reached only by a code outside the enumerators, as each of them returns above.
    return "Unknown settings file error.";
}

std::optional<std::string> errorFailureReason(const PropertyListError& error)
{
    // An empty detail counts as no reason, so callers never get a blank one.
    if (error.detail.empty()) return std::nullopt;
    return error.detail;
}

} // namespace corvane
