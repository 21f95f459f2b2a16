#include "CorvaneCore/composition/ExportProtocol.h"

namespace corvane {

CorvaneErrors exportWriterError(const MediaWriterError& error)
{
    std::string text = errorDescription(error);
    if (auto reason = errorFailureReason(error)) text += " " + *reason;
    return CorvaneErrors::saveError(std::move(text));
}

} // namespace corvane
