// Feeds arbitrary bytes to the scan that finds where a cut-short movie's whole boxes end: sizes
// of 0, 1 (64-bit), less than a header or past the end must give an answer inside the file, or
// none, never a read past it.
#include "platform/media/MovieBoxes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto length = corvane::wholeBoxesLength(in, std::int64_t(size));
    if (length && (*length < 0 || *length >= std::int64_t(size))) std::abort();
    return 0;
}
