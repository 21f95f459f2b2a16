#include "CorvaneCore/imaging/CorvaneErrors.h"

namespace corvane {

int errorCode(const CorvaneErrors& error) { return static_cast<int>(error.code); }

std::string errorDescription(const CorvaneErrors& error)
{
    return "The operation couldn't be completed. (" + std::string(corvaneErrorsDomain) + " error " +
           std::to_string(errorCode(error)) + ".)";
}

std::optional<std::string> errorFailureReason(const CorvaneErrors& error)
{
    // The error number in the description already tells the case apart.
    if (error.message.empty()) return std::nullopt;
    return error.message;
}

} // namespace corvane
