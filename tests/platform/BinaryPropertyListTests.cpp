/*
 * Tests the binary property list reader and writer against each other, against Python's plistlib
 * and against files built byte by byte. One value tree from everyKind() serves both the round trip
 * and the check by Python. For the handmade files, small helpers encode single objects,
 * assembled() joins them with an offset table and a trailer, and Layout overrides trailer fields.
 * The refusal test expects one particular error for each spoiled file, while the last test shows
 * that moderate sharing of objects is still accepted.
 */
#include "platform/system/BinaryPropertyList.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace corvane {
namespace {

using Array = PropertyListValue::Array;
using Dictionary = PropertyListValue::Dictionary;

// GCC 12 takes the moved-from alternatives of this long nested list for uninitialised once
// enough of the variant's code is inlined together, as in a batch of sources.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Every kind of value, with counts past the short form, strings of both encodings, integers
// of every width and both signs, and enough objects for references of two bytes.
PropertyListValue everyKind()
{
    Array many;
    for (int index = 0; index < 300; ++index) many.push_back(static_cast<std::int64_t>(index * 1000));
    return Dictionary{
        {"null", PropertyListValue{}},
        {"flags", Array{true, false}},
        {"integers", Array{std::int64_t{0}, std::int64_t{255}, std::int64_t{256}, std::int64_t{70000},
                           std::int64_t{5'000'000'000}, std::int64_t{-1}, INT64_MIN, INT64_MAX}},
        {"reals", Array{0.5, -1e300, 3.0}},
        {"date", PropertyListDate{-12.25}},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"long data", QByteArray(40, 'x')},
        {"ascii", "plain"},
        {"long ascii", QString(20, 'a')},
        {"utf-16", QString::fromUtf8("caf\u00e9 \U0001F600")},
        {"uids", Array{PropertyListUid{0}, PropertyListUid{255}, PropertyListUid{256}, PropertyListUid{1ULL << 40}}},
        {"empty", Array{}},
        {"nested", Dictionary{{"inner", Dictionary{}}, {"plain", "plain"}}},
        {"many", many},
    };
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Runs Python's own property-list code, an implementation independent of ours.
QByteArray python(const std::string& script, const QByteArray& input = {})
{
    QProcess process;
    process.start("python3", {"-c", QString::fromStdString(script)});
    process.write(input);
    // Gives the script its end of input; without it sys.stdin.buffer.read() would wait for more
    // until the timeout.
    process.closeWriteChannel();
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
    // return one. A failed run therefore still hands back whatever output there was.
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

TEST(BinaryPropertyListTest, ValuesRoundTrip)
{
    const PropertyListValue value = everyKind();
    const QByteArray bytes = writeBinaryPropertyList(value);
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_EQ(readBinaryPropertyList(bytes), value);
    // A lone string or null can be the top object too, with no container around it.
    EXPECT_EQ(readBinaryPropertyList(writeBinaryPropertyList(PropertyListValue{"top"})), PropertyListValue{"top"});
    EXPECT_EQ(readBinaryPropertyList(writeBinaryPropertyList(PropertyListValue{})), PropertyListValue{});
}

TEST(BinaryPropertyListTest, PythonReadsWhatWeWrite)
{
    // The long array is taken out and reduced to its length and last entry, 299 * 1000 = 299000,
    // which keeps the expected text short. Sorting by key makes the output independent of the
    // order in which the entries were written.
    const QByteArray printed = python(R"(
import plistlib, sys
value = plistlib.loads(sys.stdin.buffer.read(), fmt=plistlib.FMT_BINARY)
many = value.pop("many")
print(len(many), many[299], sorted(value.items(), key=lambda item: item[0]))
)",
                                      writeBinaryPropertyList(everyKind()));
    // Dates count seconds from the start of 2001, so -12.25 falls in the last minute of 2000, at
    // 23:59:47.75.
    EXPECT_EQ(printed.toStdString(),
              "300 299000 [('ascii', 'plain'), ('data', b'\\x00\\x01\\xff'), "
              "('date', datetime.datetime(2000, 12, 31, 23, 59, 47, 750000)), ('empty', []), "
              "('flags', [True, False]), "
              "('integers', [0, 255, 256, 70000, 5000000000, -1, -9223372036854775808, 9223372036854775807]), "
              "('long ascii', 'aaaaaaaaaaaaaaaaaaaa'), ('long data', b'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'), "
              "('nested', {'inner': {}, 'plain': 'plain'}), ('null', None), ('reals', [0.5, -1e+300, 3.0]), "
              "('uids', [UID(0), UID(255), UID(256), UID(1099511627776)]), ('utf-16', 'café 😀')]\n");
}

TEST(BinaryPropertyListTest, WeReadWhatPythonWrites)
{
    const QByteArray bytes = python(R"(
import plistlib, sys
value = {"text": "r\u00e9sum\u00e9", "list": [1, -2, 2.5, True, b"\x01\x02", plistlib.UID(7)] + ["same"] * 20,
         "big": 2**40, "nested": {"a": []}}
sys.stdout.buffer.write(plistlib.dumps(value, fmt=plistlib.FMT_BINARY, sort_keys=True))
)");
    // A QByteArray built without a length stops at the first zero byte, which is fine for these
    // two bytes; everyKind() has to pass 3 for data that begins with a zero.
    Array list{std::int64_t{1}, std::int64_t{-2}, 2.5, true, QByteArray("\x01\x02"), PropertyListUid{7}};
    for (int index = 0; index < 20; ++index) list.push_back("same");
    const PropertyListValue expected = Dictionary{
        {"big", std::int64_t{1} << 40},
        {"list", list},
        {"nested", Dictionary{{"a", Array{}}}},
        {"text", QString::fromUtf8("r\u00e9sum\u00e9")},
    };
    EXPECT_EQ(readBinaryPropertyList(bytes), expected);
}

// A binary property list of the given objects (their bytes as written, in index order), with
// trailer fields that a case may spoil.
struct Layout {
    // Also the real width of the table entries that assembled() writes, so changing it keeps the
    // two consistent. referenceSize is only declared in the trailer: the objects come with their
    // references already encoded, and the caller has to make them agree.
    int offsetSize = 1;
    int referenceSize = 1;
    std::int64_t objectCount = -1; // the number of objects
    std::int64_t topObject = 0;
    std::int64_t tableOffset = -1; // where the table is
};

void appendBigEndian(QByteArray& out, std::uint64_t value, int size)
{
    // Highest byte first: 0x0102 in two bytes gives 01 02. Size 0 writes nothing, and bits that do
    // not fit are dropped, so offsets beyond 255 need an offsetSize above 1.
    for (int index = size; index-- > 0;) out.append(static_cast<char>((value >> (8 * index)) & 0xFF));
}

// Lays out header, objects, table and trailer in that order. The header takes 8 bytes, so the
// first object is at offset 8; with one object of 4 bytes the table starts at 12. A negative
// object count or table offset in the layout is replaced by the real value.
QByteArray assembled(const std::vector<QByteArray>& objects, Layout layout = {})
{
    QByteArray out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(static_cast<std::uint64_t>(out.size()));
        out.append(object);
    }
    const auto table = static_cast<std::uint64_t>(out.size());
    for (std::uint64_t offset : offsets) appendBigEndian(out, offset, layout.offsetSize);
    // Six zero bytes bring the trailer to its fixed length: 6 + 1 + 1 + 3 * 8 = 32.
    out.append(6, '\0');
    out.append(static_cast<char>(layout.offsetSize));
    out.append(static_cast<char>(layout.referenceSize));
    appendBigEndian(out, layout.objectCount < 0 ? objects.size() : static_cast<std::uint64_t>(layout.objectCount), 8);
    appendBigEndian(out, static_cast<std::uint64_t>(layout.topObject), 8);
    appendBigEndian(out, layout.tableOffset < 0 ? table : static_cast<std::uint64_t>(layout.tableOffset), 8);
    return out;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    return out;
}

// Arrays 0 ... count-1, each holding the next one `width` times; the last holds nothing.
std::vector<QByteArray> chain(int count, int width)
{
    std::vector<QByteArray> objects;
    // The marker's low half holds the count, so width must stay below 15, and one-byte references
    // limit count to 256. chain(3, 2) gives A2 01 01, A2 02 02 and A0. Every level multiplies the
    // expanded tree by width: with 40 arrays of width 2, the last one would appear 2^39 times.
    for (int index = 0; index + 1 < count; ++index) objects.push_back(bytes({0xA0 | width}) + QByteArray(width, static_cast<char>(index + 1)));
    objects.push_back(bytes({0xA0}));
    return objects;
}

// An array holding one object `references` times.
QByteArray sharedLeaf(const QByteArray& leaf, int references)
{
    // 0xAF announces an array with a separate count and 0x12 a four-byte integer, so 2000
    // references begin with AF 12 00 00 07 D0. The references follow as single bytes of 1, the
    // leaf's index.
    const QByteArray array = bytes({0xAF, 0x12, references >> 24, (references >> 16) & 0xFF, (references >> 8) & 0xFF,
                                    references & 0xFF})
        + QByteArray(references, '\1');
    // The leaf lies behind all the references, for 2000 of them at 8 + 6 + 2000 = 2014, which a
    // one-byte offset cannot express.
    return assembled({array, leaf}, {.offsetSize = 4});
}

// A long-count marker of a string or data object with that many bytes of 'x' (a count under 65536).
QByteArray longLeaf(int kind, int size)
{
    // The count is a two-byte integer, marked by 0x11: longLeaf(0x5, 1000) starts with 5F 11 03
    // E8.
    return bytes({kind << 4 | 0xF, 0x11, size >> 8, size & 0xFF}) + QByteArray(size, 'x');
}

TEST(BinaryPropertyListTest, HostileBytesAreRefused)
{
    using enum BinaryPropertyListError;
    const std::vector<QByteArray> string{bytes({0x53, 'a', 'b', 'c'})};
    // The unspoiled file has to be readable first; otherwise the rows derived from it could be
    // refused for a reason other than the one they name.
    ASSERT_EQ(readBinaryPropertyList(assembled(string)), PropertyListValue{"abc"});

    struct Case {
        const char* name;
        QByteArray input;
        // In the rows below, badTrailer covers the trailer and the offset table, badObject a
        // single object's marker, count or references, tooDeep nesting, cycles included, and
        // tooLarge a small file whose shared objects expand too far.
        BinaryPropertyListError error;
    };
    QByteArray wrongHeader = assembled(string);
    wrongHeader[7] = '1';
    // One reference, to index 0, which is this array itself.
    const std::vector<QByteArray> selfHolding{bytes({0xA1, 0x00})};
    std::vector<QByteArray> deep;
    for (int index = 0; index < 300; ++index) deep.push_back(bytes({0xA1, 0x00, index + 1}));
    deep.push_back(bytes({0x00}));
    // With table offset 9, the 'a' of the string is taken as the only offset, 97, in a file of 45
    // bytes. INT64_MAX entries of 8 bytes overflow 64 bits when multiplied. In the dictionary
    // holding itself, D1 01 00 names the key, object 1, before the value, object 0.
    const Case cases[] = {
        {"empty", {}, notPropertyList},
        {"header only", "bplist00", notPropertyList},
        {"another header", wrongHeader, notPropertyList},
        {"XML", "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>abc</string></plist>", notPropertyList},
        {"offsets of no bytes", assembled(string, {.offsetSize = 0}), badTrailer},
        {"references of nine bytes", assembled(string, {.referenceSize = 9}), badTrailer},
        {"no objects", assembled(string, {.objectCount = 0}), badTrailer},
        {"more objects than the table holds", assembled(string, {.objectCount = 2}), badTrailer},
        {"a count that overflows", assembled(string, {.offsetSize = 8, .objectCount = INT64_MAX}), badTrailer},
        {"top object outside", assembled(string, {.topObject = 1}), badTrailer},
        {"table past the end", assembled(string, {.tableOffset = 1 << 20}), badTrailer},
        {"table inside the header", assembled(string, {.tableOffset = 2}), badTrailer},
        {"offset into the table", assembled({bytes({0x53, 'a', 'b', 'c'})}, {.tableOffset = 9}), badTrailer},
        {"string past its end", assembled({bytes({0x5A, 'a'})}), badObject},
        {"UTF-16 past its end", assembled({bytes({0x62, 0, 'a', 0})}), badObject},
        {"long count that is no integer", assembled({bytes({0x4F, 0x53, 1, 2})}), badObject},
        {"long count beyond 64 bits", assembled({bytes({0x4F, 0x14, 0, 0})}), badObject},
        {"negative long count", assembled({bytes({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}), badObject},
        {"huge long count", assembled({bytes({0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}), badObject},
        {"integer of sixteen bytes", assembled({bytes({0x14}) + QByteArray(16, '\1')}), badObject},
        {"real of two bytes", assembled({bytes({0x21, 0, 0})}), badObject},
        {"unknown kind", assembled({bytes({0x70})}), badObject},
        {"fill byte", assembled({bytes({0x0F})}), badObject},
        {"reference outside", assembled({bytes({0xA1, 0x05})}), badObject},
        {"references past the end", assembled({bytes({0xAE, 0x00})}), badObject},
        {"key that is no string", assembled({bytes({0xD1, 0x01, 0x01}), bytes({0x10, 0x01})}), badObject},
        {"array holding itself", assembled(selfHolding), tooDeep},
        {"dictionary holding itself", assembled({bytes({0xD1, 0x01, 0x00}), bytes({0x51, 'k'})}), tooDeep},
        {"nested too deeply", assembled(deep, {.offsetSize = 2, .referenceSize = 2}), tooDeep},
        {"shared arrays expanding", assembled(chain(40, 2)), tooLarge},
        {"a long string shared by many references", sharedLeaf(longLeaf(0x5, 1000), 2000), tooLarge},
        {"long data shared by many references", sharedLeaf(longLeaf(0x4, 1000), 2000), tooLarge},
        // Little text, but a node of the tree at every reference.
        {"an empty array shared by many references", sharedLeaf(bytes({0xA0}), 200'000), tooLarge},
        {"a short text shared by many references", sharedLeaf(longLeaf(0x5, 10), 200'000), tooLarge},
        {"an empty dictionary shared by many references", sharedLeaf(bytes({0xD0}), 200'000), tooLarge},
    };
    // Equal only if reading failed with exactly this error; a value or a different error fails the
    // row, and the loop goes on to the next.
    for (const Case& test : cases) EXPECT_EQ(readBinaryPropertyList(test.input), std::unexpected(test.error)) << test.name;
}

// The bounds must not hit ordinary sharing. chain(4, 2) expands to 1 + 2 + 4 + 8 = 15 arrays, and
// 2000 references to ten bytes make 20000 bytes, against 2000000 for the refused leaves of 1000
// bytes.
TEST(BinaryPropertyListTest, SharedObjectsWithinBoundsAreRead)
{
    // A string shared by many entries, as writers share equal keys, and a shallow shared chain.
    const auto read = readBinaryPropertyList(assembled(chain(4, 2)));
    ASSERT_TRUE(read);
    const Array& top = *read->get<Array>();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0], top[1]);
    // Follows array 0 to 1 to 2, which still holds the empty array 3 twice.
    EXPECT_EQ(top[0].get<Array>()->at(1).get<Array>()->size(), 2u);

    // Keys and short values shared as writers share them.
    for (const QByteArray& leaf : {longLeaf(0x5, 10), longLeaf(0x4, 10)}) {
        const auto shared = readBinaryPropertyList(sharedLeaf(leaf, 2000));
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->get<Array>()->size(), 2000u);
    }
}

} // namespace
} // namespace corvane
