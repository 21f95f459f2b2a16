#pragma once

// The tool's library, libCorvCommandLine.so, is opened by the `corv` launcher once a command line
// asks for more than help or the version, and entered through this one C function.

extern "C" {

// Starts Qt off screen and runs `corv` with the program's own arguments; gives the exit status.
// No exception leaves it.
int corvane_corv_main(int argc, char** argv);

}

namespace corvane {

inline constexpr auto corvLibraryName = "libCorvCommandLine.so";
inline constexpr auto corvEntryName = "corvane_corv_main";

} // namespace corvane
