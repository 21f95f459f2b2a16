/*
 * Checks how far a cut movie file can still be used, on hand-built boxes with filler payloads. The
 * first test scans byte strings in memory for the length up to which the boxes are whole; the
 * second asks the same of real paths, and whether they hold samples, with each answer under a time
 * limit. Both build their input from the same helpers, and an empty length stands for a file with
 * no useful place to cut.
 */
#include "platform/media/MovieBoxes.h"

#include "tests/support/SanitizerScaled.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

// The size field is big-endian and counts its own 8-byte header, so a payload of 8 gives a box of
// 16 bytes that starts 0, 0, 0, 16.
std::string box(const std::string& type, std::size_t payload)
{
    const std::size_t size = payload + 8;
    std::string bytes{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return bytes + type + std::string(payload, 'x');
}

std::string largeBox(const std::string& type, std::size_t payload)
{
    // A 32-bit size of 1 says that the real size follows the type as 64 bits, which makes the
    // header 16 bytes: a payload of 10 gives 26.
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
    // The head is 16 + 28 = 44 bytes and a fragment 20 + 48 = 68. Thirty bytes of a second
    // fragment hold its whole moof and 10 bytes of its mdat, yet the expected length is 44 + 68 =
    // 112: a moof counts only together with its data.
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
        // The index in front lists every sample: those whose bytes are there are read.
        {"cut inside the data after the index", head + box("mdat", 40).substr(0, 30), std::nullopt},
        {"cut inside the data before the index", box("ftyp", 8) + box("mdat", 40).substr(0, 30), std::int64_t(16)},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan(c.bytes), c.length);
    }
}

// Whatever lies at the path is answered at once: what is no regular file, or cannot be read,
// holds no movie. A FIFO without a writer would block a reader that opened it for ever.
TEST(MovieBoxes, APathThatIsNoReadableFileIsAnsweredAtOnce)
{
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    const std::string head = box("ftyp", 8) + box("moov", 20);
    const std::string fragment = box("moof", 12) + box("mdat", 40);
    const auto write = [&](const char* name, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before its path is returned.
        std::ofstream(root / name, std::ios::binary) << bytes;
        return root / name;
    };
    const fs::path whole = write("whole.mp4", head + fragment);
    const fs::path cut = write("cut.mp4", head + fragment + fragment.substr(0, 30));
    const fs::path locked = write("locked.mp4", head + fragment);
    fs::permissions(locked, fs::perms::none);
    const fs::path fifo = root / "pipe.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        const char* name;
        fs::path path;
        std::optional<std::int64_t> wholeLength;
        bool samples;
    } cases[] = {
        {"a whole movie", whole, std::nullopt, true},
        {"a movie cut short", cut, std::int64_t(head.size() + fragment.size()), true},
        {"a FIFO without a writer", fifo, std::nullopt, false},
        {"a folder", root, std::nullopt, false},
        {"a device", "/dev/zero", std::nullopt, false},
        {"a missing file", root / "missing.mp4", std::nullopt, false},
        {"a file of mode 000", locked, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == locked && ::geteuid() == 0) continue; // the superuser reads it all the same
        // The calls run on their own thread so that a blocked open can be noticed. The future's
        // destructor waits for that thread, so a reader that hangs must be released before the
        // loop moves on.
        auto answer = std::async(std::launch::async, [&] {
            return std::pair(wholeBoxesLength(c.path), holdsMovieSamples(c.path));
        });
        if (answer.wait_for(testing::sanitizerScaled(1000ms)) != std::future_status::ready) {
            ADD_FAILURE() << "no answer within a second";
            // Hand each blocked open of the FIFO a writer, and so its end, until the reader gives up.
            while (answer.wait_for(10ms) != std::future_status::ready) {
                // With O_NONBLOCK this open fails at once while no reader has the FIFO open, so
                // the loop cannot block here itself.
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
            continue;
        }
        const auto [length, samples] = answer.get();
        EXPECT_EQ(length, c.wholeLength);
        EXPECT_EQ(samples, c.samples);
    }
}

} // namespace
} // namespace corvane
