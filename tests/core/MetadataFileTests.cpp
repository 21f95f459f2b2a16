/*
 * Records made-up frames into Metadata, saves them as a JSON file and reads the text back,
 * checking the file's layout, what a read accepts or refuses and what a failed save leaves on
 * disk. Frames carry mouse and cursor state as an attachment, and the recorder that goes with them
 * is built on a fake key tap. The fixture gives each test its own folder and a logger in memory,
 * so tests can also check that errors are logged when a read fails and that nothing is logged
 * otherwise.
 */
#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "CorvaneCore/capture/Metadata.h"
#include "InputMetadataTesting.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "platform/capture/MouseAndKeyboardAttachment.h"
#include "tests/platform/MediaDecoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace corvane {
namespace {

using namespace corvane::testing;

// The picture is small and of one colour, so a single pixel and the size are enough to recognise
// it after a read.
std::shared_ptr<const CursorShape> arrowCursor()
{
    auto shape = std::make_shared<CursorShape>();
    shape->name = "arrow-7";
    shape->image = QImage(3, 2, QImage::Format_ARGB32_Premultiplied);
    shape->image.fill(Qt::red);
    shape->hotSpot = {1, 0.5};
    shape->size = {3, 2};
    return shape;
}

// Mouse position and button are fixed; callers vary the time, cursor and scale. The cursor may be
// null, for a frame without one, and the scale may be NaN, to make metadata that cannot be
// encoded.
SampleBuffer frameAt(std::int64_t nanoseconds, std::shared_ptr<const CursorShape> cursor, double scale = 1.0)
{
    auto attachment = std::make_shared<MouseAndKeyboardAttachment>();
    attachment->cursorPositionX = 10.5;
    attachment->cursorPositionY = 20;
    attachment->mouseButtonState = 1;
    attachment->cursor = std::move(cursor);
    attachment->cursorScale = scale;
    SampleBuffer buffer;
    buffer.presentationTime = RationalTime(nanoseconds, 1'000'000'000);
    buffer.mouseAndKeyboard = attachment;
    return buffer;
}

class MetadataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test runs at the same time out of each other's folder.
        // Removing it first clears what an interrupted run with the same id may have left.
        folder_ = std::filesystem::temp_directory_path() /
                  ("corvane-metadata-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The logger is installed for the whole process, so TearDown must take it out again before
        // the next test.
        wren::AppLogger::installLogger(log);
    }
    void TearDown() override
    {
        wren::AppLogger::installLogger(nullptr);
        std::filesystem::remove_all(folder_);
    }

    std::size_t filesInFolder() const
    {
        // The {} becomes the end iterator. Only direct children are counted, subfolders included.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
    }

    std::filesystem::path folder_;
    std::shared_ptr<wren::MemoryLogger> log = std::make_shared<wren::MemoryLogger>();
    std::shared_ptr<FakeKeyEventTap::State> tap = std::make_shared<FakeKeyEventTap::State>();
    // Members are built in the order they are declared, so tap must stay above recorder, whose
    // fake tap is given that state.
    KeyDownEventsRecorder recorder{std::make_unique<FakeKeyEventTap>(tap)};
};

TEST_F(MetadataFileTest, RecordedMetadataSurvivesTheFile)
{
    Metadata recorded;
    recorded.record(frameAt(5'000'000'000, arrowCursor(), 2.0), recorder);
    recorded.record(frameAt(5'016'666'667, nullptr), recorder);
    const auto url = folder_ / "metadata.json";
    ASSERT_TRUE(recorded.save(url));

    const Json file = Json::parse(fileText(url));
    EXPECT_EQ(file["cursors"].size(), 1u);
    const Json& cursor = file["cursors"]["arrow-7"];
    EXPECT_EQ(cursor["hotSpot"], Json::parse("[1.0, 0.5]"));
    ASSERT_EQ(cursor["images"].size(), 1u);
    EXPECT_TRUE(cursor["images"][0].is_string());
    ASSERT_EQ(file["entries"].size(), 2u);
    const Json& first = file["entries"][0];
    // The file keeps the frame's own time, 5 s in nanoseconds, and does not count from the first
    // entry.
    EXPECT_EQ(first["time"]["value"].get<double>(), 5e9);
    EXPECT_EQ(first["time"]["timeScale"], 1'000'000'000);
    EXPECT_EQ(first["mouseLocation"], Json::parse("[10.5, 20.0]"));
    EXPECT_EQ(first["cursorString"], "arrow-7");
    EXPECT_EQ(first["cursorSize"], Json::parse("[3.0, 2.0]"));
    EXPECT_EQ(first["cursorScale"], 2.0);
    // Pins the number of members, so one added to the entry format fails here until the test is
    // changed.
    EXPECT_EQ(first.size(), 9u);
    // Without a cursor: no name, no size, scale 1, and no cursor record under the empty name.
    const Json& second = file["entries"][1];
    EXPECT_EQ(second["cursorString"], "");
    EXPECT_EQ(second["cursorSize"], Json::parse("[0.0, 0.0]"));
    EXPECT_EQ(second["cursorScale"], 1.0);

    const auto read = Metadata::import(fileText(url));
    ASSERT_TRUE(read);
    // Comparing the encoded forms covers all that the file holds, original times included, without
    // comparing the objects themselves.
    EXPECT_EQ(encodeValue(*read).value(), encodeValue(recorded).value());
    // Queries count from the first entry, not from the recorded clock. The second entry lies
    // 5016666667 - 5000000000 = 16666667 ns later, so 0.01 s falls between the two and the answer
    // has the first entry's cursor.
    const auto infos = read->inputInfos(RationalTime(1, 100)); // between the two entries
    ASSERT_TRUE(infos && infos->cursorImage);
    EXPECT_EQ(infos->cursorImage->size(), QSize(3, 2));
    EXPECT_EQ(infos->cursorImage->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(infos->cursorHotSpot, (wren::Point{1, 0.5}));
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(MetadataFileTest, EmptyMetadataAndTheStateOfARead)
{
    const auto url = folder_ / "metadata.json";
    ASSERT_TRUE(Metadata().save(url));
    EXPECT_EQ(Json::parse(fileText(url)), Json::parse(R"({"cursors": {}, "entries": []})"));

    // The refRect member is not taken from the file: the read leaves the rectangle, origin and
    // ratio at their starting values.
    const auto read = Metadata::import(R"({"cursors": {}, "entries": [], "refRect": [[1, 2], [3, 4]]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timeRange(), TimeRange::zero());
    EXPECT_EQ(read->hotkeysOptions(), HotKeysOptions::functionKeys);
    EXPECT_EQ(read->refRect(), wren::Rect());
    EXPECT_EQ(read->origin(), wren::Point());
    EXPECT_EQ(read->ratio(), (wren::Size{1, 1}));
    EXPECT_TRUE(read->clickRanges().empty());
    EXPECT_TRUE(read->hotKeyRanges().empty());
    EXPECT_FALSE(read->mousePath());
}

TEST_F(MetadataFileTest, StrictReadingFailsWithOneErrorEntry)
{
    // This entry leaves out only its key code, so that a case can append a good one, a bad one or
    // none.
    const std::string entry =
        R"("time": {"value": 600, "timeScale": 600}, "mouseLocation": [1, 2], "mouseButtonState": 0,
           "cursorString": "", "cursorSize": [0, 0], "cursorScale": 1, "modifiers": 0, "key": "")";
    const auto file = [&](const std::string& entryText) {
        return R"({"cursors": {}, "entries": [{)" + entryText + "}]}";
    };
    const std::string complete = file(entry + R"(, "keyCode": 12)");
    // The complete entry must be accepted first; otherwise the failures below could come from the
    // shared text rather than from the key code.
    ASSERT_TRUE(Metadata::import(complete));

    // 65536 is one more than the largest 16-bit number, 65535; it must fail and not wrap round to
    // 0.
    const struct {
        const char* name;
        std::string text;
    } failures[] = {
        {"not JSON", "cursors"},
        {"no cursors", R"({"entries": []})"},
        {"no entries", R"({"cursors": {}})"},
        {"null entries", R"({"cursors": {}, "entries": null})"},
        {"an entry without its key code", file(entry)},
        {"a key code beyond 16 bits", file(entry + R"(, "keyCode": 65536)")},
        {"a negative key code", file(entry + R"(, "keyCode": -1)")},
        {"a key code with a fraction", file(entry + R"(, "keyCode": 1.5)")},
        {"a string for a number", file(entry + R"(, "keyCode": "12")")},
        {"a cursor without hot spot", R"({"cursors": {"a": {"images": []}}, "entries": []})"},
        {"a cursor without images", R"({"cursors": {"a": {"hotSpot": [0, 0]}}, "entries": []})"},
        {"a time without value", R"({"cursors": {}, "entries": [{"time": {"timeScale": 600}}]})"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Clearing the log for each case makes the single entry expected below belong to this
        // failure alone.
        log->clear();
        EXPECT_FALSE(Metadata::import(failure.text));
        const auto entries = log->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, wren::MemoryLogger::EntryType::error);
        EXPECT_TRUE(entries[0].text.starts_with("import(string:):341 error : ")) << entries[0].text;
    }
}

TEST_F(MetadataFileTest, LenientMembersOfAFile)
{
    // "timeScale" may be left out (1); unknown members are ignored; an image that is no picture
    // does not fail the read.
    const auto read = Metadata::import(
        R"({"cursors": {"c": {"images": [12, "not base64"], "hotSpot": [1, 1], "extra": true}},
            "entries": [{"time": {"value": 3}, "mouseLocation": [0, 0], "mouseButtonState": 0,
                         "cursorString": "c", "cursorSize": [4, 4], "cursorScale": 1, "modifiers": 0,
                         "key": "", "keyCode": 0, "note": "x"},
                        {"time": {"value": 5}, "mouseLocation": [0, 0], "mouseButtonState": 0,
                         "cursorString": "c", "cursorSize": [4, 4], "cursorScale": 1, "modifiers": 0,
                         "key": "", "keyCode": 0}]})");
    ASSERT_TRUE(read);
    // The times 3 and 5 with the default scale of 1 are seconds; counted from the first entry they
    // become 0 and 2.
    EXPECT_EQ(read->timeRange(), TimeRange::fromStartEnd(RationalTime::zero(), RationalTime(2, 1)));
    // A cursor whose last image holds no picture leaves the cursor fields empty.
    const auto infos = read->inputInfos(RationalTime(1, 1));
    ASSERT_TRUE(infos);
    EXPECT_FALSE(infos->cursorImage);
    // The entry's own size of 4 by 4 is not passed on either when its cursor has no picture.
    EXPECT_EQ(infos->cursorSize, wren::Size());
}

TEST_F(MetadataFileTest, SaveReplacesWholeOrLeavesTheOldFile)
{
    const auto url = folder_ / "metadata.json";
    Metadata first;
    first.record(frameAt(1'000, nullptr), recorder);
    ASSERT_TRUE(first.save(url));
    Metadata second;
    ASSERT_TRUE(second.save(url));
    // The entry of the first save is gone: saving replaces the file and does not add to it.
    EXPECT_EQ(Json::parse(fileText(url))["entries"].size(), 0u);
    const std::string saved = fileText(url);

    // A scale that is not a number cannot be written: the old file stays, and nothing is left
    // beside it.
    Metadata unwritable;
    unwritable.record(frameAt(2'000, arrowCursor(), std::nan("")), recorder);
    EXPECT_EQ(unwritable.save(url).error(), MetadataSaveError::encodingFailed);
    EXPECT_EQ(fileText(url), saved);
    EXPECT_EQ(filesInFolder(), 1u);

    // Saving does not create a missing folder; it reports a write error, distinct from the
    // encoding error above.
    EXPECT_EQ(first.save(folder_ / "missing" / "metadata.json").error(), MetadataSaveError::writeFailed);
    EXPECT_EQ(filesInFolder(), 1u);
    // Failed saves are reported through the returned error alone, unlike failed reads, which also
    // write to the log.
    EXPECT_TRUE(log->entries().empty());
}

} // namespace
} // namespace corvane
