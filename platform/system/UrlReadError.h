#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why the resource at a URL could not be read.
enum class UrlReadError {
    unsupportedScheme, // not a file: URL of this machine, nor http: or https:
    notFound,          // no file at the path of a file: URL
    unreadable,        // not a regular file, or reading it failed
    connectionFailed,  // the server could not be reached or broke the connection
    timedOut,          // the transfer did not finish within the time allowed
    httpStatus,        // the server answered with an error status (or redirected too often)
    tooLarge,          // the resource is larger than allowed
    networkUnavailable, // the module that reads web addresses cannot be loaded
};

std::string errorDescription(UrlReadError error);
std::optional<std::string> errorFailureReason(UrlReadError error);

} // namespace corvane
