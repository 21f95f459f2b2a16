/*
 * Exercises a JSON-backed settings store through its file: what a value becomes after being
 * written and read back, and how the store copes with edits, damage and obstacles on disk. The
 * fixture's tests give the store a path inside a temporary folder, prepare or alter the file
 * there, and check both the store's answers and the bytes, links and neighbours left on disk. A
 * second store on the same path often serves as witness, since it can only know what was saved.
 * Warnings are observed by swapping Qt's process-wide message handler for the life of a scoped
 * object.
 */
#include "platform/system/DefaultsStore.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QByteArray>
#include <QFile>
#include <QPointF>
#include <QSize>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

class DefaultsStoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder of its own, which is deleted with the fixture.
    QTemporaryDir folder;
    // The "app" level does not exist at first, so a store that writes without a prior writeFile
    // has to create it.
    std::filesystem::path file() const { return std::filesystem::path(folder.path().toStdString()) / "app" / "defaults.json"; }

    // Truncates what was there, so a test can put a new damaged text over the good file that an
    // earlier round left.
    void writeFile(const std::string& text) const
    {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
    }
    std::string fileText() const { return readText(file()); }
    static std::string readText(const std::filesystem::path& path)
    {
        // A failed open only records a test failure; the function then still returns, with an
        // empty text.
        QFile input(QString::fromStdString(path.string()));
        EXPECT_TRUE(input.open(QIODevice::ReadOnly));
        return input.readAll().toStdString();
    }
    // The copies of damaged files kept beside the file.
    std::set<std::filesystem::path> damagedCopies() const
    {
        // An ordered set, because std::ranges::set_difference below needs both of its inputs
        // sorted. The folder must exist already, since directory_iterator throws on a missing one.
        std::set<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(file().parent_path()))
            if (entry.path().filename().string().starts_with("defaults.json.damaged-")) copies.insert(entry.path());
        return copies;
    }
};

// The warnings that Qt's message handler receives while it lives.
class CapturedWarnings {
public:
    // Members are initialised in the order of their declaration, so reset_ empties the shared list
    // before this installs the handler, and no text from an earlier capture is seen. The
    // destructor puts the previous handler back. Two overlapping captures would share one list.
    CapturedWarnings() : previous_(qInstallMessageHandler(&CapturedWarnings::handle)) {}
    ~CapturedWarnings() { qInstallMessageHandler(previous_); }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;
    // Returns a copy made under the lock, so a caller can inspect it while other threads go on
    // logging.
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(mutex());
        return captured();
    }

private:
    // Qt takes a plain function pointer as handler, with no room for an object, so the mutex and
    // the list have to be static.
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static std::vector<std::string>& captured()
    {
        static std::vector<std::string> shared;
        return shared;
    }
    // Can run on whichever thread logs, hence the lock. Messages of other types are dropped, not
    // passed on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard lock(mutex());
        if (type == QtWarningMsg) captured().push_back(message.toStdString());
    }
    struct Reset {
        Reset()
        {
            std::lock_guard lock(mutex());
            captured().clear();
        }
    } reset_;
    // Must stay declared after reset_: the order of the two makes the clearing happen before the
    // handler is swapped.
    QtMessageHandler previous_;
};

TEST_F(DefaultsStoreTest, ValuesKeepTheirTypeThroughTheFile)
{
    struct Case {
        const char* name;
        // What is handed to the store; it may differ in type from what comes back, as an int 42
        // returns as a qlonglong 42.
        QVariant value;
        QVariant expected; // what is read back
    };
    // The byte array is given its length of 2, as its first byte is zero and would otherwise end
    // the literal at once.
    const QVariantMap nested{{"flag", false}, {"count", 3}, {"ratio", 2.0}, {"bytes", QByteArray("\x00\xFF", 2)}};
    const std::vector<Case> cases{
        {"bool", true, true},
        {"int", 42, qlonglong(42)},
        {"negative int", -7, qlonglong(-7)},
        {"largest int", std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::max()},
        {"whole real stays real", 2.0, 2.0},
        {"real", 0.1, 0.1},
        {"text", QString("Ünïcode \"quoted\""), QString("Ünïcode \"quoted\"")},
        {"empty text", QString(), QString("")},
        {"data", QByteArray("\x00\x01\xFEzz", 5), QByteArray("\x00\x01\xFEzz", 5)},
        {"empty data", QByteArray(), QByteArray()},
        {"list", QVariantList{1, 1.5, "a", true}, QVariantList{qlonglong(1), 1.5, QString("a"), true}},
        {"string list", QStringList{"x", "y"}, QVariantList{QString("x"), QString("y")}},
        {"map", nested,
         QVariantMap{{"flag", false}, {"count", qlonglong(3)}, {"ratio", 2.0}, {"bytes", QByteArray("\x00\xFF", 2)}}},
        // A map that looks like the tagged form of data stays a map.
        {"map shaped like data", QVariantMap{{"$data", "AAEC"}}, QVariantMap{{"$data", QString("AAEC")}}},
        {"map shaped like a wrapped map", QVariantMap{{"$map", QVariantMap{}}}, QVariantMap{{"$map", QVariantMap{}}}},
    };

    DefaultsStore store(file());
    // All cases go into one file under different keys, so a later write that disturbed an earlier
    // value would show up too.
    for (const auto& c : cases) ASSERT_TRUE(store.setObject(c.name, c.value)) << c.name;

    DefaultsStore reread(file()); // a fresh store reads only the file
    // The store that wrote the values must answer just like the fresh one: it may not hand back
    // the original int where the file yields a qlonglong.
    for (const DefaultsStore* reader : {&store, &reread}) {
        for (const auto& c : cases) {
            const auto value = reader->object(c.name);
            ASSERT_TRUE(value) << c.name;
            // Compared separately because QVariant's equality converts between numeric types: an
            // int 42 equals a qlonglong 42, and 2 equals 2.0, so the next check alone would miss a
            // changed type.
            EXPECT_EQ(value->typeId(), c.expected.typeId()) << c.name << " " << value->typeName();
            EXPECT_EQ(*value, c.expected) << c.name;
        }
    }
    // Nested values keep their types too.
    const auto map = reread.dictionary("map");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->value("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(map->value("ratio").typeId(), QMetaType::Double);
    EXPECT_EQ(map->value("bytes").typeId(), QMetaType::QByteArray);
}

TEST_F(DefaultsStoreTest, RefusesValuesItCannotKeep)
{
    DefaultsStore store(file());
    ASSERT_TRUE(store.setObject("kept", 1));
    // JSON has no form for NaN or infinity, and the largest qulonglong lies beyond the qlonglong
    // range that integers are read back in. The QSize sits inside a list, so the check has to
    // descend into containers and refuse the whole value.
    for (const QVariant& value : {QVariant(), QVariant(std::nan("")), QVariant(INFINITY), QVariant(QPointF(1, 2)),
                                  QVariant(QVariantList{1, QVariant(QSize(1, 1))}),
                                  QVariant(std::numeric_limits<qulonglong>::max())}) {
        const auto stored = store.setObject("refused", value);
        ASSERT_FALSE(stored) << value.typeName();
        EXPECT_EQ(stored.error(), DefaultsError::unsupportedValue);
    }
    // A refusal leaves no trace under the key, and the value stored before it survives.
    EXPECT_FALSE(store.object("refused"));
    EXPECT_EQ(store.object("kept"), QVariant(qlonglong(1)));
}

TEST_F(DefaultsStoreTest, ReadingBoolsAndTexts)
{
    writeFile(R"({"yes": "YES", "lowerTrue": "true", "one": "1", "no": "NO", "word": "maybe",
                 "number": 2, "zero": 0, "real": 0.5, "boolTrue": true, "map": {"a": 1}, "nothing": null})");
    DefaultsStore store(file());
    struct Case {
        const char* key;
        bool expected;
    };
    // Numbers count as true when they are not zero, and 0.5 shows that they are not cut to an
    // integer first. Texts count only when they are a recognised yes, so "maybe" is false, as are
    // a map, a null and a missing key.
    for (const Case& c : {Case{"yes", true}, Case{"lowerTrue", true}, Case{"one", true}, Case{"no", false},
                          Case{"word", false}, Case{"number", true}, Case{"zero", false}, Case{"real", true},
                          Case{"boolTrue", true}, Case{"map", false}, Case{"nothing", false}, Case{"missing", false}})
        EXPECT_EQ(store.boolValue(c.key), c.expected) << c.key;

    EXPECT_EQ(store.string("word"), QString("maybe"));
    // Numbers are turned into text on request, but a bool is not, so boolTrue gives no string at
    // all.
    EXPECT_EQ(store.string("number"), QString("2"));
    EXPECT_EQ(store.string("real"), QString("0.5"));
    EXPECT_FALSE(store.string("boolTrue"));
    EXPECT_FALSE(store.string("map"));
    EXPECT_FALSE(store.string("missing"));
    EXPECT_FALSE(store.object("nothing"));
    EXPECT_EQ(store.dictionary("map"), (QVariantMap{{"a", qlonglong(1)}}));
    EXPECT_FALSE(store.dictionary("word"));
}

TEST_F(DefaultsStoreTest, SeesOutsideEditsAndKeepsThemOnItsNextWrite)
{
    DefaultsStore store(file());
    ASSERT_TRUE(store.setObject("HideWindowWhileDragging", false));
    ASSERT_TRUE(store.setObject("Other", 1));
    // Reading here lets the store take in the current content before the outside edit, so the
    // later read proves that it notices the change.
    EXPECT_FALSE(store.boolValue("HideWindowWhileDragging"));

    // Another program edits the file in place at once: same file, same size and, where file times
    // are coarse, the same modification time.
    std::string text = fileText();
    // The trailing space makes "true " as long as "false", five characters, and is plain
    // whitespace to JSON, so the file keeps its size.
    text.replace(text.find("false"), 5, "true ");
    const auto sizeBefore = std::filesystem::file_size(file());
    // Opening with in and out together avoids truncation, so the bytes are overwritten in the same
    // file instead of a new one.
    std::ofstream(file(), std::ios::binary | std::ios::in | std::ios::out) << text;
    ASSERT_EQ(std::filesystem::file_size(file()), sizeBefore);
    EXPECT_TRUE(store.boolValue("HideWindowWhileDragging"));

    // This write has to start from the edited content; writing back an older state would turn the
    // flag to false again.
    ASSERT_TRUE(store.setObject("Mine", "x"));
    DefaultsStore reread(file());
    EXPECT_TRUE(reread.boolValue("HideWindowWhileDragging"));
    EXPECT_EQ(reread.object("Other"), QVariant(qlonglong(1)));
    EXPECT_EQ(reread.string("Mine"), QString("x"));

    // Removal, in this store and then by deleting the file.
    ASSERT_TRUE(store.removeObject("Mine"));
    EXPECT_FALSE(store.object("Mine"));
    // The other store object sees the removal as well, so neither may rely on what it read
    // earlier.
    EXPECT_FALSE(reread.object("Mine"));
    std::filesystem::remove(file());
    EXPECT_FALSE(store.object("Other"));
}

// A damaged file reads as empty and is left alone by reads; the write that replaces it first keeps
// it beside the new file under a name of its own, never over an earlier copy, and says so.
TEST_F(DefaultsStoreTest, ADamagedFileIsKeptAsideByTheWriteThatReplacesIt)
{
    // In turn: an object cut off before its brace, two valid JSON texts whose root is not an
    // object, bytes that are not text, and extreme nesting. The fourth needs its explicit length
    // because it begins with a zero byte.
    const std::vector<std::string> damagedTexts{
        "{\"a\": 1", "[1, 2]", "\"text\"", std::string("\0\xFF", 2),
        // nested far deeper than anything stored: no stack is that deep
        "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"};
    std::set<std::filesystem::path> kept;
    for (const std::string& damaged : damagedTexts) {
        SCOPED_TRACE(damaged.substr(0, 10));
        writeFile(damaged);
        DefaultsStore store(file());
        EXPECT_FALSE(store.object("a"));
        EXPECT_EQ(fileText(), damaged) << "reading never rewrites the file";
        // Started after the read above, so the single warning expected below belongs to the write
        // that replaces the file.
        const CapturedWarnings warnings;
        ASSERT_TRUE(store.setObject("b", true));
        EXPECT_TRUE(DefaultsStore(file()).boolValue("b"));

        const std::set<std::filesystem::path> copies = damagedCopies();
        ASSERT_EQ(copies.size(), kept.size() + 1) << "each damaged version has its own copy";
        std::vector<std::filesystem::path> added;
        // Yields the copies that are new in this round, which must be exactly one and hold the
        // damaged bytes unchanged.
        std::ranges::set_difference(copies, kept, std::back_inserter(added));
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(readText(added.front()), damaged);
        ASSERT_EQ(warnings.texts().size(), 1u);
        EXPECT_NE(warnings.texts().front().find(added.front().string()), std::string::npos) << warnings.texts().front();
        // Carried into the next round, where the damage must again add one copy without replacing
        // these.
        kept = copies;
        ASSERT_TRUE(store.setObject("c", true));
        EXPECT_EQ(damagedCopies(), kept) << "a whole file is replaced without a copy";
    }

    // An empty file holds nothing to keep.
    writeFile("");
    ASSERT_TRUE(DefaultsStore(file()).setObject("b", true));
    EXPECT_EQ(damagedCopies(), kept);
}

// A pipe in place of the file would block the opening for good: it reads as empty, with a warning,
// and a write replaces it.
TEST_F(DefaultsStoreTest, OnlyARegularFileIsRead)
{
    std::filesystem::create_directories(file().parent_path());
    // Opening a pipe for reading waits for a writer, and none ever comes here, so a store that
    // simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    const CapturedWarnings warnings;
    DefaultsStore store(file());
    EXPECT_FALSE(store.object("a"));
    ASSERT_FALSE(warnings.texts().empty());
    EXPECT_NE(warnings.texts().front().find("not a regular file"), std::string::npos);
    ASSERT_TRUE(store.setObject("a", 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(file()));
    EXPECT_EQ(DefaultsStore(file()).object("a"), QVariant(qlonglong(1)));
    EXPECT_TRUE(damagedCopies().empty());
}

// A write replaces the file, not what the user made of it: its permissions stay, a link to a file
// kept elsewhere stays a link, and nothing of the write is left beside it.
TEST_F(DefaultsStoreTest, AWriteKeepsTheFilesPermissionsAndLink)
{
    // The real file gets a folder of its own, so the listing at the end can expect exactly one
    // name. Creating that folder also makes the one where the link goes.
    const std::filesystem::path kept = file().parent_path() / "elsewhere" / "defaults.json";
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept) << "{}";
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(kept, file());

    DefaultsStore store(file());
    // Several writes in a row, since a link or permission could survive the first replacement and
    // be lost in a later one; the last value, 2, is then read through the real path.
    for (int value = 0; value < 3; ++value) ASSERT_TRUE(store.setObject("a", value));
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(DefaultsStore(kept).object("a"), QVariant(qlonglong(2)));
    EXPECT_EQ(std::filesystem::status(kept).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(kept.parent_path()))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"defaults.json"});
}

TEST_F(DefaultsStoreTest, AFolderThatCannotBeMadeGivesCannotWrite)
{
    // A file stands where the store's folder should be (permissions do not stop the root user).
    std::ofstream(file().parent_path()) << "in the way";
    DefaultsStore store(file());
    const auto stored = store.setObject("a", 1);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), DefaultsError::cannotWrite);
    // The failed value must not linger in memory, where it would look saved until the program
    // ended.
    EXPECT_FALSE(store.object("a")) << "a value that was not saved is not read back";
    EXPECT_FALSE(errorDescription(DefaultsError::cannotWrite).empty());
    EXPECT_TRUE(errorFailureReason(DefaultsError::cannotWrite));
}

TEST_F(DefaultsStoreTest, WritesFromManyThreadsAreAllKept)
{
    DefaultsStore store(file());
    std::vector<std::thread> threads;
    // Four threads write 20 keys each through one store, 80 in all. As the keys share one file, a
    // write based on a stale state would drop another thread's key.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                EXPECT_TRUE(store.setObject("key" + std::to_string(t) + "_" + std::to_string(i), i));
                // Mixes reads in with the writes; the result does not matter, as key0_0 may not be
                // there yet.
                store.object("key0_0");
            }
        });
    for (auto& thread : threads) thread.join();
    // Checked through a fresh store after the joins, so the keys have to be in the file and not
    // just in the shared object's memory.
    DefaultsStore reread(file());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(reread.object("key" + std::to_string(t) + "_" + std::to_string(i)), QVariant(qlonglong(i)));
}

// Stands outside the fixture because the shared store chooses its own path and does not use the
// fixture's folder.
TEST(DefaultsStoreStandardTest, LivesInTheConfigFolderOfTheApplication)
{
    EXPECT_EQ(DefaultsStore::standard().file(),
              testing::TemporaryXdgHomes::configHome() / "com.wrenfold.Corvane" / "defaults.json");
    ASSERT_TRUE(DefaultsStore::standard().setObject("DefaultsStoreStandardTest", true));
    EXPECT_TRUE(std::filesystem::exists(DefaultsStore::standard().file()));
}

} // namespace
} // namespace corvane
