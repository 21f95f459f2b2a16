#pragma once

// A movie (with a second of sound) whose video track is tagged to be shown turned a quarter turn clockwise, as a phone held
// upright records: its coded frames lie on their side, and the track header's matrix says so.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvane::testing {

// Coded 64 × 32: its left quarter blue, the rest red. Shown upright it is 32 × 64, blue on top.
inline constexpr int turnedCodedWidth = 64;
inline constexpr int turnedCodedHeight = 32;

// Writes the movie and patches its track header's matrix (ffmpeg 5.1 writes no rotation of its
// own); false when either step fails.
inline bool writeTurnedMovie(const std::filesystem::path& file)
{
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i \"color=red:s=64x32:r=30:d=1,drawbox=x=0:y=0:w=16:h=32:color=blue:t=fill\" "
        "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -map 0:v -map 1:a -c:v libx264 -g 10 "
        "-pix_fmt yuv420p -c:a aac '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) return false;
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string tkhd = "tkhd";
    const auto found = std::search(bytes.begin(), bytes.end(), tkhd.begin(), tkhd.end());
    if (found == bytes.end() || *(found + 4) != 0) return false; // a version 0 header
    // After type, version and flags, five 32-bit fields, 8 reserved bytes and four 16-bit ones.
    const auto matrix = std::size_t(found - bytes.begin()) + 4 + 4 + 20 + 8 + 8;
    // a = 0, b = 1, c = -1, d = 0 in 16.16, w = 1 in 2.30: a quarter turn clockwise when shown.
    const std::uint32_t values[9] = {0, 0x00010000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000};
    for (int index = 0; index < 9; ++index)
        for (int byte = 0; byte < 4; ++byte)
            bytes[matrix + std::size_t(index) * 4 + std::size_t(byte)] = char(values[index] >> (24 - 8 * byte));
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return true;
}

} // namespace corvane::testing
