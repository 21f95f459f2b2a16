#pragma once

#include <string>
#include <vector>

namespace corvane {

// Parses the arguments of `corv` (without the program name), runs the command they select and
// gives the exit status: 0 done (also help, version and unknown list kinds), 1 a command's own
// stop or an error, 2 an internal error, 64 a command line that does not fit. Qt must be started.
int runCorv(const std::vector<std::string>& arguments);

} // namespace corvane
