#include "platform/media/MovieBoxes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace corvane {

std::optional<std::int64_t> wholeBoxesLength(std::istream& in, std::int64_t fileSize)
{
    std::int64_t at = 0;
    std::int64_t previousStart = 0;
    std::string previousType;
    while (at + 8 <= fileSize) {
        std::array<unsigned char, 16> header{};
        in.clear();
        in.seekg(at);
        in.read(reinterpret_cast<char*>(header.data()), std::min<std::int64_t>(16, fileSize - at));
        if (in.gcount() < 8) return std::nullopt; // shorter than it said: FFmpeg judges it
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
        if (std::uint64_t(fileSize - at) < size) break;
        previousStart = at;
        previousType = type;
        at += std::int64_t(size);
    }
    if (previousType == "moof") return previousStart;
    if (at == fileSize) return std::nullopt;
    return at;
}

std::optional<std::int64_t> wholeBoxesLength(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::int64_t size = in.tellg();
    if (size < 0) return std::nullopt;
    return wholeBoxesLength(in, size);
}

bool holdsMovieSamples(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::int64_t size = in.tellg();
    bool header = false;
    bool data = false;
    for (std::int64_t at = 0; at + 8 <= size;) {
        std::array<unsigned char, 16> bytes{};
        in.clear();
        in.seekg(at);
        in.read(reinterpret_cast<char*>(bytes.data()), std::min<std::int64_t>(16, size - at));
        if (in.gcount() < 8) break;
        const std::string type(reinterpret_cast<const char*>(bytes.data()) + 4, 4);
        std::uint64_t length = (std::uint64_t(bytes[0]) << 24) | (std::uint64_t(bytes[1]) << 16) |
                               (std::uint64_t(bytes[2]) << 8) | bytes[3];
        if (length == 1 && in.gcount() == 16) {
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

} // namespace corvane
