/*
 * Checks AppLogger by installing a MemoryLogger behind it and reading back the entries that
 * arrive. The installed logger and the level are shared by the whole process, so the fixture saves
 * the level and installs a new sink before each test, then undoes both. The tests cover which
 * entries each level lets through, the text built from an error value, and swapping the logger
 * while another thread writes. The raw values and order of LogLevel are checked without the
 * fixture.
 */
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace wren {
namespace {

enum class DiskError { full, locked };
// The text of an error entry is drawn from this function and the next: the description follows the
// colon, and the reason comes last, or "-" when there is none.
std::string errorDescription(DiskError e) { return e == DiskError::full ? "Disk full" : "Disk locked"; }
std::optional<std::string> errorFailureReason(DiskError e)
{
    if (e == DiskError::locked) return "The volume is read-only.";
    return std::nullopt;
}

class AppLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLogger::installLogger(sink);
        savedLevel = AppLogger::level();
    }
    void TearDown() override
    {
        AppLogger::setLevel(savedLevel);
        AppLogger::installLogger(nullptr);
    }
    // Clears the sink first, so one sink serves many levels in a row. The level stays changed
    // afterwards; TearDown puts it back.
    std::vector<MemoryLogger::Entry> writeOneOfEach(LogLevel level)
    {
        sink->clear();
        AppLogger::setLevel(level);
        AppLogger::debug("d");
        AppLogger::info("i");
        AppLogger::error("e");
        return sink->entries();
    }

    std::shared_ptr<MemoryLogger> sink = std::make_shared<MemoryLogger>();
    LogLevel savedLevel{};
};

using Type = MemoryLogger::EntryType;

TEST_F(AppLoggerTest, LevelDecidesWhichEntriesPass)
{
    const std::vector<MemoryLogger::Entry> all{{Type::debug, "d"}, {Type::info, "i"}, {Type::error, "e"}};
    const std::vector<MemoryLogger::Entry> infoAndError{{Type::info, "i"}, {Type::error, "e"}};
    const std::vector<MemoryLogger::Entry> errorOnly{{Type::error, "e"}};
    // Entries exist only for debug, info and error, so warning and notice give the same result as
    // error. At severe, which is stricter than error, nothing passes.
    const struct {
        LogLevel level;
        std::vector<MemoryLogger::Entry> expected;
    } cases[] = {
        {LogLevel::none, {}},           {LogLevel::severe, {}},        {LogLevel::error, errorOnly},
        {LogLevel::warning, errorOnly}, {LogLevel::notice, errorOnly}, {LogLevel::info, infoAndError},
        {LogLevel::debug, all},         {LogLevel::all, all},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeOneOfEach(c.level), c.expected) << static_cast<int>(c.level);
}

TEST_F(AppLoggerTest, ErrorEntryFormat)
{
    AppLogger::setLevel(LogLevel::all);
    AppLogger::error(DiskError::full, "save()", 42);
    AppLogger::error(DiskError::locked, "remove(document:)", 7);
    // An empty optional writes no entry, which is why four calls give three expected entries.
    AppLogger::error(std::optional<DiskError>{}, "nothing()", 1);
    AppLogger::error(std::optional<DiskError>{DiskError::full}, "kernelsDirectoryUrl", 3);
    const std::vector<MemoryLogger::Entry> expected{
        {Type::error, "save():42 error : Disk full, failure reason: -"},
        {Type::error, "remove(document:):7 error : Disk locked, failure reason: The volume is read-only."},
        {Type::error, "kernelsDirectoryUrl:3 error : Disk full, failure reason: -"},
    };
    EXPECT_EQ(sink->entries(), expected);
}

// Another thread's entry must never reach a logger that a replacement has just let go of.
TEST_F(AppLoggerTest, ReplacingTheLoggerWhileAnotherThreadWritesLosesNoLogger)
{
    AppLogger::setLevel(LogLevel::all);
    std::atomic<bool> writing = true;
    std::thread writer([&] {
        while (writing) AppLogger::info("entry");
    });
    // The new logger is handed over without keeping a reference here, so the next replacement may
    // destroy it while the writer is in the middle of a call.
    for (int replacement = 0; replacement < 2000; ++replacement)
        AppLogger::installLogger(std::make_shared<MemoryLogger>());
    writing = false;
    writer.join();
    AppLogger::installLogger(sink);
    AppLogger::info("last");
    // The sink may already hold entries from the writer's first moments, so only the last one is
    // compared.
    EXPECT_EQ(sink->entries().back().text, "last");
}

TEST(LogLevelTest, RawValuesAndOrder)
{
    EXPECT_EQ(logLevelFromRawValue(0), LogLevel::none);
    EXPECT_EQ(logLevelFromRawValue(7), LogLevel::all);
    EXPECT_EQ(logLevelFromRawValue(8), std::nullopt);
    EXPECT_EQ(logLevelFromRawValue(-1), std::nullopt);
    // Stops at 6 because the body also reads raw + 1, and 7 is the highest valid value; 8 would
    // give an empty optional.
    for (int raw = 0; raw < 7; ++raw)
        EXPECT_LT(*logLevelFromRawValue(raw), *logLevelFromRawValue(raw + 1));
    static_assert(sizeof(LogLevel) == 1);
}

} // namespace
} // namespace wren
