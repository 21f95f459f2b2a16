#include "commons/logging/WorkerExceptions.h"

namespace wren {
namespace {

std::string exceptionReason(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(std::move(exception));
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
    }
    return "an unknown exception";
}

} // namespace

void logWorkerException(std::string_view what, std::exception_ptr exception) noexcept
{
    // Out of memory, the line itself may not be made: the work's failure still counts.
    try {
        AppLogger::error(std::string(what) + " failed: " + exceptionReason(std::move(exception)));
    } catch (...) {
    }
}

} // namespace wren
