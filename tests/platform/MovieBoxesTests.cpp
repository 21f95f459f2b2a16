#include "platform/media/MovieBoxes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace corvane {
namespace {

std::string box(const std::string& type, std::size_t payload)
{
    const std::size_t size = payload + 8;
    std::string bytes{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return bytes + type + std::string(payload, 'x');
}

std::string largeBox(const std::string& type, std::size_t payload)
{
    const std::uint64_t size = payload + 16;
    std::string bytes{0, 0, 0, 1};
    bytes += type;
    for (int shift = 56; shift >= 0; shift -= 8) bytes += char(size >> shift);
    return bytes + std::string(payload, 'x');
}

std::optional<std::int64_t> scan(const std::string& bytes)
{
    std::istringstream in(bytes);
    return wholeBoxesLength(in, std::int64_t(bytes.size()));
}

TEST(MovieBoxes, FindsWhereTheWholeBoxesOfACutFileEnd)
{
    const std::string head = box("ftyp", 8) + box("moov", 20);
    const std::string fragment = box("moof", 12) + box("mdat", 40);
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::int64_t> length;
    } cases[] = {
        {"whole", head + fragment + fragment, std::nullopt},
        {"cut inside the data", head + fragment + fragment.substr(0, 30), std::int64_t(head.size() + fragment.size())},
        {"a fragment header without its data", head + fragment + box("moof", 12),
         std::int64_t(head.size() + fragment.size())},
        {"cut inside a header", head + fragment.substr(0, 5), std::int64_t(head.size())},
        {"a 64-bit size", head + largeBox("mdat", 10) + "xx", std::int64_t(head.size() + 26)},
        {"a last box that runs to the end", head + std::string{0, 0, 0, 0} + "mdat" + "xxxx", std::nullopt},
        {"a size below a header", head + std::string{0, 0, 0, 4} + "free", std::nullopt},
        {"no movie", box("moov", 8) + "xx", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan(c.bytes), c.length);
    }
}

} // namespace
} // namespace corvane
