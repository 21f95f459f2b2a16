#pragma once

#include "commons/logging/AppLogger.h"

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace wren {

// What a worker thread was doing when an exception left it, as one log line: "<what> failed:
// <reason>", where the reason of std::bad_alloc is "not enough memory".
void logWorkerException(std::string_view what, std::exception_ptr exception) noexcept;

// Runs the work of a worker thread, where an exception that escapes ends the whole program: one
// thrown (std::bad_alloc from a picture larger than the memory left, above all) is logged and
// the work gives what `failed` makes instead.
template <class Work, class Failed>
auto catchingWorkerExceptions(std::string_view what, Work&& work, Failed&& failed) -> std::invoke_result_t<Work>
{
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        logWorkerException(what, std::current_exception());
    }
    return std::forward<Failed>(failed)();
}

} // namespace wren
