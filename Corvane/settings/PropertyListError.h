#pragma once

#include "CorvaneCore/model/coding/CodingError.h"
#include "platform/system/RegularFile.h"

#include <optional>
#include <string>

namespace corvane {

// Why a settings record could not be read from or written to its property-list file.
struct PropertyListError {
    enum class Code {
        cannotRead,      // the file could not be opened or read
        notPropertyList, // the bytes are not a property list (XML or binary)
        cannotDecode,    // the property list does not hold a record
        cannotEncode,    // the record holds a value a property list cannot (a NaN, say)
        cannotWrite,     // the file could not be written in one step
        tooLarge,        // the record would make a file larger than any that is read
    };

    Code code;
    std::string detail;

    static PropertyListError fromDecoding(const DecodingError& error);
    static PropertyListError fromEncoding(const EncodingError& error);
    // A file that could not be read, with the system's own reason (`systemError`, an error number)
    // where there is one; a file over `maximumBytes` is refused with that limit.
    static PropertyListError fromReading(RegularFileError error, int systemError, qint64 maximumBytes);
    // A record whose file would pass `maximumBytes`.
    static PropertyListError ofTooLarge(qint64 maximumBytes);
};

std::string errorDescription(const PropertyListError& error);
std::optional<std::string> errorFailureReason(const PropertyListError& error);

} // namespace corvane
