/*
 * Maps each UrlReadError to fixed English text: errorDescription has a sentence for every value,
 * while errorFailureReason adds a cause only for some. Neither switch has a default, so a compiler
 * that warns about unhandled enumerators points at both when a value is added.
 */
#include "platform/system/UrlReadError.h"

namespace corvane {

std::string errorDescription(UrlReadError error)
{
    switch (error) {
    case UrlReadError::unsupportedScheme: return "The address is not one that can be read.";
    case UrlReadError::notFound: return "The file does not exist.";
    case UrlReadError::unreadable: return "The file could not be read.";
    case UrlReadError::connectionFailed: return "The server could not be reached.";
    case UrlReadError::timedOut: return "The server did not answer in time.";
    case UrlReadError::httpStatus: return "The server answered with an error.";
    case UrlReadError::tooLarge: return "The resource is too large.";
    case UrlReadError::networkUnavailable: return "Web addresses cannot be read.";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; without
    // this return, running off the end would be undefined behaviour.
    return "The address could not be read.";
}

std::optional<std::string> errorFailureReason(UrlReadError error)
{
    switch (error) {
    case UrlReadError::unsupportedScheme: return "Only local file, http and https addresses are read.";
    case UrlReadError::unreadable: return "Only regular files are read, never folders, devices or pipes.";
    case UrlReadError::tooLarge: return "The resource is larger than the limit for a single read.";
    case UrlReadError::networkUnavailable:
        return "libCorvaneNetwork.so, which reads them, is missing beside the program's other libraries, "
               "or a library it needs (libcurl) is. Build or install Corvane again.";
    // These four carry no reason, so callers must accept an empty optional: notFound yields just
    // "The file does not exist."
    case UrlReadError::notFound:
    case UrlReadError::connectionFailed:
    case UrlReadError::timedOut:
    case UrlReadError::httpStatus: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
