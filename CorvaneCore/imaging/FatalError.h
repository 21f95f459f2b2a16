#pragma once

#include <string_view>

namespace corvane {

// Stops the program: the message goes to the error log and to standard error, then the process
// aborts. Reserved for missing built-in resources, which no user action can mend.
[[noreturn]] void fatalError(std::string_view message);

} // namespace corvane
