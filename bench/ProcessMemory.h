#pragma once

// The process's own memory, read from /proc/self/status, for the memory benchmarks.

#include <fstream>
#include <string>

namespace corvane::bench {

// A field of /proc/self/status in kB (VmRSS, VmHWM), as megabytes.
inline double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Starts the high-water mark over at the present resident size.
inline bool resetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    return bool(clearRefs.flush());
}

} // namespace corvane::bench
