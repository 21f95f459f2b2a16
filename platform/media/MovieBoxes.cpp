#include "platform/media/MovieBoxes.h"

#include "platform/system/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <string>

#include <unistd.h>

namespace corvane {
namespace {

using BoxHeader = std::array<unsigned char, 16>;
// Reads `count` bytes (16 at most) at an offset into the header; gives the number read, fewer at
// the end of the file or on a failure.
using HeaderReader = std::function<std::int64_t(std::int64_t at, BoxHeader& header, std::int64_t count)>;

HeaderReader streamReader(std::istream& in)
{
    return [&in](std::int64_t at, BoxHeader& header, std::int64_t count) -> std::int64_t {
        in.clear();
        in.seekg(at);
        in.read(reinterpret_cast<char*>(header.data()), count);
        return in.gcount();
    };
}

HeaderReader descriptorReader(int descriptor)
{
    return [descriptor](std::int64_t at, BoxHeader& header, std::int64_t count) {
        std::int64_t got = 0;
        while (got < count) {
            const ssize_t read = ::pread(descriptor, header.data() + got, std::size_t(count - got), off_t(at + got));
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) break;
            got += read;
        }
        return got;
    };
}

std::optional<std::int64_t> wholeBoxesLength(const HeaderReader& read, std::int64_t fileSize)
{
    std::int64_t at = 0;
    std::int64_t previousStart = 0;
    std::string previousType;
    bool indexed = false; // a movie header came before any fragment: it indexes every sample
    bool sawFragment = false;
    while (at + 8 <= fileSize) {
        BoxHeader header{};
        if (read(at, header, std::min<std::int64_t>(16, fileSize - at)) < 8)
            return std::nullopt; // shorter than it said: FFmpeg judges it
        const std::string type(reinterpret_cast<const char*>(header.data()) + 4, 4);
        if (at == 0 && type != "ftyp") return std::nullopt;
        std::uint64_t size = (std::uint64_t(header[0]) << 24) | (std::uint64_t(header[1]) << 16) |
                             (std::uint64_t(header[2]) << 8) | header[3];
        if (size == 0) return std::nullopt; // the last box runs to the end of the file
        if (size == 1) {
            if (at + 16 > fileSize) break;
            size = 0;
            for (std::size_t index = 8; index < 16; ++index) size = (size << 8) | header[index];
        }
        if (size < 8) return std::nullopt; // not boxes: FFmpeg judges the file
        if (std::uint64_t(fileSize - at) < size) {
            // A movie cut inside its media data, with its index in front: the samples whose bytes
            // are there are read, so the file is taken as it is.
            if (type == "mdat" && indexed) return std::nullopt;
            break;
        }
        if (type == "moov" && !sawFragment) indexed = true;
        if (type == "moof") {
            sawFragment = true;
            indexed = false;
        }
        previousStart = at;
        previousType = type;
        at += std::int64_t(size);
    }
    if (previousType == "moof") return previousStart;
    if (at == fileSize) return std::nullopt;
    return at;
}

bool holdsMovieSamples(const HeaderReader& read, std::int64_t size)
{
    bool header = false;
    bool data = false;
    for (std::int64_t at = 0; at + 8 <= size;) {
        BoxHeader bytes{};
        const std::int64_t got = read(at, bytes, std::min<std::int64_t>(16, size - at));
        if (got < 8) break;
        const std::string type(reinterpret_cast<const char*>(bytes.data()) + 4, 4);
        std::uint64_t length = (std::uint64_t(bytes[0]) << 24) | (std::uint64_t(bytes[1]) << 16) |
                               (std::uint64_t(bytes[2]) << 8) | bytes[3];
        if (length == 1 && got == 16) {
            length = 0;
            for (std::size_t index = 8; index < 16; ++index) length = (length << 8) | bytes[index];
        }
        if (length == 0) length = std::uint64_t(size - at); // runs to the end of the file
        if (length < 8 || std::uint64_t(size - at) < length) break;
        header = header || type == "moov";
        data = data || (type == "mdat" && length > 8);
        at += std::int64_t(length);
    }
    return header && data;
}

} // namespace

std::optional<std::int64_t> wholeBoxesLength(std::istream& in, std::int64_t fileSize)
{
    return wholeBoxesLength(streamReader(in), fileSize);
}

// Opened as every outside file is: what is not a regular file (a FIFO left in the takes folder,
// a device) is no movie, and would block the reader for ever.
std::optional<std::int64_t> wholeBoxesLength(const std::filesystem::path& file)
{
    const auto opened = openRegularFile(file);
    if (!opened) return std::nullopt;
    return wholeBoxesLength(descriptorReader(opened->descriptor.get()), opened->size);
}

bool holdsMovieSamples(const std::filesystem::path& file)
{
    const auto opened = openRegularFile(file);
    if (!opened) return false;
    return holdsMovieSamples(descriptorReader(opened->descriptor.get()), opened->size);
}

} // namespace corvane
