/*
 * Pins down how StringEncoder turns values into key=value pairs joined by semicolons and how
 * StringDecoder reads them back. Most records here describe their own fields: encode writes them
 * through a keyed container, and decode reads them through a FieldReader, whose result gives the
 * record or the first failed read. Nested values extend the key path with dots, as in sizes.0 or
 * corner.x. Several tests drive the containers directly over one KeyValueStore, to which encoders
 * add pairs and in which decoders look them up. The last tests cover writing that fails and texts
 * that are left out.
 */
#include "Corvane/scripting/StringDecoder.h"
#include "Corvane/scripting/StringEncoder.h"
#include "tests/scripting/StringFieldReader.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace Qt::StringLiterals;

using Keys = std::vector<std::string>;

// Lets a test start an encoder or decoder beneath a path such as l, with no record around it.
CodingKey key(const QString& text) { return {text, std::nullopt}; }

// Where a read failed: the keys of its error, which is always data corrupted and carries no
// detail; none when the read succeeded.
template <class T>
std::optional<Keys> failedAt(const std::expected<T, DecodingError>& read)
{
    // No keys at all means success. A failure at the root gives an empty list of keys instead, so
    // the two must not be merged.
    if (read) return std::nullopt;
    EXPECT_EQ(read.error().kind, DecodingErrorKind::dataCorrupted);
    EXPECT_EQ(read.error().detail, "");
    return read.error().codingPath;
}

using FieldReader = testing::StringFieldReader<>;

struct Corner {
    int x = 0;
    int y = 0;
    friend bool operator==(const Corner&, const Corner&) = default;

    void encode(StringEncoderImpl& encoder) const
    {
        auto fields = encoder.container();
        fields.encode(x, "x");
        fields.encode(y, "y");
    }
    static std::expected<Corner, DecodingError> decode(StringDecoderImpl& decoder)
    {
        FieldReader fields(decoder);
        // Braces evaluate from left to right, so x is read before y. With both missing, the error
        // names x.
        Corner corner{fields.field<int>("x"), fields.field<int>("y")};
        return fields.result(corner);
    }
};

struct Frame {
    QString name;
    bool enabled = false;
    double scale = 0;
    // Coded as a number, not as a character: -3 is written as level=-3.
    std::int8_t level = 0;
    std::vector<int> sizes;
    Corner corner;
    std::optional<QString> caption;
    friend bool operator==(const Frame&, const Frame&) = default;

    void encode(StringEncoderImpl& encoder) const
    {
        auto fields = encoder.container();
        fields.encode(name, "name");
        fields.encode(enabled, "enabled");
        fields.encode(scale, "scale");
        fields.encode(level, "level");
        fields.encode(sizes, "sizes");
        fields.encode(corner, "corner");
        fields.encodeIfPresent(caption, "caption");
    }
    static std::expected<Frame, DecodingError> decode(StringDecoderImpl& decoder)
    {
        FieldReader fields(decoder);
        // The order of these reads decides which error is reported, because the first failure is
        // the one kept. A missing text or flag does not fail, so an empty text would fail at
        // scale.
        Frame frame;
        frame.name = fields.field<QString>("name");
        frame.enabled = fields.field<bool>("enabled");
        frame.scale = fields.field<double>("scale");
        frame.level = fields.field<std::int8_t>("level");
        frame.sizes = fields.field<std::vector<int>>("sizes");
        frame.corner = fields.field<Corner>("corner");
        frame.caption = fields.optionalField<QString>("caption");
        return fields.result(frame);
    }
};

// A record of texts and flags only: reads past a list's end give one of empty fields.
struct Label {
    QString x;
    bool shown = false;
    friend bool operator==(const Label&, const Label&) = default;

    static std::expected<Label, DecodingError> decode(StringDecoderImpl& decoder)
    {
        FieldReader fields(decoder);
        Label label{fields.field<QString>("x"), fields.field<bool>("shown")};
        return fields.result(label);
    }
};

// Reads one of the two fields stored for a point in the list test, which shows that unread pairs
// still count as elements. Its number is required, so a read past the stored data fails where
// Label would succeed.
struct Point {
    int x = 0;
    static std::expected<Point, DecodingError> decode(StringDecoderImpl& decoder)
    {
        FieldReader fields(decoder);
        Point point{fields.field<int>("x")};
        return fields.result(point);
    }
};

// Optional fields of every shape; absent ones write nothing.
struct Extras {
    QString title;
    bool flag = false;
    std::optional<int> count;
    std::optional<std::vector<int>> list;
    std::optional<Corner> corner;
    friend bool operator==(const Extras&, const Extras&) = default;

    // The flag is read but not written, so a record survives a round trip only while its flag is
    // false.
    void encode(StringEncoderImpl& encoder) const
    {
        auto fields = encoder.container();
        fields.encode(title, "title");
        fields.encodeIfPresent(count, "count");
        fields.encodeIfPresent(list, "list");
        fields.encodeIfPresent(corner, "corner");
    }
    static std::expected<Extras, DecodingError> decode(StringDecoderImpl& decoder)
    {
        FieldReader fields(decoder);
        Extras extras;
        extras.title = fields.field<QString>("title");
        extras.flag = fields.field<bool>("flag");
        extras.count = fields.optionalField<int>("count");
        extras.list = fields.optionalField<std::vector<int>>("list");
        extras.corner = fields.optionalField<Corner>("corner");
        return fields.result(extras);
    }
};

TEST(StringCoderTests, WorkedExampleWritesItsTextAndReadsBack)
{
    const Frame frame{"Blue frame", true, 2.0, -3, {4, 8}, {10, 20}, std::nullopt};
    const QString text = StringEncoder::encode(frame);
    EXPECT_EQ(text, "name=Blue frame;enabled=true;scale=2.0;level=-3;sizes.0=4;sizes.1=8;corner.x=10;corner.y=20");
    EXPECT_EQ(StringDecoder::decode<Frame>(text), frame);

    Frame captioned = frame;
    captioned.caption = "two\nlines";
    // An emptied name is still written, as name= with nothing after it, and reads back as empty.
    captioned.name.clear();
    EXPECT_EQ(StringDecoder::decode<Frame>(StringEncoder::encode(captioned)), captioned);
}

TEST(StringCoderTests, FieldsMissingFromTheTextReadAsEmptyOrFail)
{
    EXPECT_EQ(StringEncoder::encode(Extras{"t", false, std::nullopt, std::nullopt, std::nullopt}), "title=t");
    EXPECT_EQ(StringEncoder::encode(Extras{}), "title=") << "an empty text field is still a pair";

    const struct {
        const char* name;
        QString text;
        std::optional<Extras> read;
        // Braces alone mean that no failure is expected, not a failure at the root. A nested
        // record counts as present once one pair lies beneath its key: corner.x=1 starts the read
        // of corner, which then fails at corner.y. Keys match whole, so counter and cornerstone.x
        // supply neither count nor corner.
        std::optional<Keys> failure;
    } cases[] = {
        {"empty text", "", Extras{}, {}},
        {"one text", "title=t", Extras{"t", false, std::nullopt, std::nullopt, std::nullopt}, {}},
        {"only true is true", "flag=TRUE", Extras{}, {}},
        {"optional number present", "count=+7", Extras{"", false, 7, std::nullopt, std::nullopt}, {}},
        {"present but empty number", "count=", {}, Keys{"count"}},
        {"key with a leading space is another key", " count=7", Extras{}, {}},
        {"nested record present through one field", "corner.x=1", {}, Keys{"corner", "y"}},
        {"a key that only starts like the field", "counter=1;cornerstone.x=1", Extras{}, {}},
        {"first of two pairs wins", "count=1;count=2", Extras{"", false, 1, std::nullopt, std::nullopt}, {}},
    };
    for (const auto& c : cases) {
        const auto read = StringDecoder::decode<Extras>(c.text);
        EXPECT_EQ(failedAt(read), c.failure) << c.name;
        if (c.read) {
            // The title "failed" matches none of the expected records, so a failed read cannot
            // pass as an expected one.
            EXPECT_EQ(read.value_or(Extras{"failed", false, 0, std::nullopt, std::nullopt}), *c.read) << c.name;
        }
    }

    EXPECT_EQ(failedAt(StringDecoder::decode<Corner>("y=2")), Keys({"x"}));
    // The missing name and enabled read as empty and false, and scale is the first number with no
    // pair. The level, too large for 8 bits at 300, is not what gets reported.
    EXPECT_EQ(failedAt(StringDecoder::decode<Frame>("level=300")), Keys({"scale"}))
        << "the first failed read ends the whole read";
}

TEST(StringCoderTests, EmptyListsAndRecordsInOptionalFieldsReadBackAbsent)
{
    // An empty list has no elements and so no pairs, which leaves nothing to tell it from an
    // absent one.
    const Extras written{"", false, std::nullopt, std::vector<int>{}, std::optional<Corner>()};
    EXPECT_EQ(StringEncoder::encode(written), "title=");
    const auto read = StringDecoder::decode<Extras>(StringEncoder::encode(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->list, std::nullopt);

    const Extras full{"", false, 3, std::vector<int>{1, 2, 3}, Corner{5, 6}};
    EXPECT_EQ(StringDecoder::decode<Extras>(StringEncoder::encode(full)), full);
}

TEST(StringCoderTests, ValuesAtTheRootUseTheEmptyKeyPath)
{
    // With no key above it the value is stored under an empty key, hence the bare equals sign.
    // Reading looks for that same key, so x=42 does not supply the number.
    EXPECT_EQ(StringEncoder::encode(42), "=42");
    EXPECT_EQ(StringDecoder::decode<int>("=42"), 42);
    EXPECT_EQ(failedAt(StringDecoder::decode<int>("x=42")), Keys{});
    EXPECT_EQ(StringEncoder::encode(-0.0), "=-0.0");

    // A list at the root writes its elements but counts nothing when read.
    EXPECT_EQ(StringEncoder::encode(std::vector<int>{4, 8}), "0=4;1=8");
    EXPECT_EQ(StringDecoder::decode<std::vector<int>>("0=4;1=8"), std::vector<int>{});

    // An optional single value is never absent when read: its wrapped type is read instead.
    EXPECT_EQ(StringEncoder::encode(std::optional<int>()), "");
    EXPECT_EQ(StringDecoder::decode<std::optional<QString>>("").value(), std::optional<QString>(""));
    EXPECT_EQ(failedAt(StringDecoder::decode<std::optional<int>>("")), Keys{});
}

TEST(StringCoderTests, ListWriterTakesAnIndexForEveryElementItWrites)
{
    // The containers write into this store as they go, so render shows the pairs in the order of
    // the calls.
    KeyValueStore store;
    auto list = StringEncoderImpl(store, {key("l")}).unkeyedContainer();
    // Writes nothing and takes no index, so the 5 lands at l.0. The absent optional further down
    // also writes nothing but does take index 1, which is why 6 lands at l.2. The base part and
    // the two nested containers take 3, 4 and 5, and the last two numbers take 6 and 7, for a
    // count of 8.
    list.encodeNil();
    list.encode(5);
    list.encode(std::optional<int>());
    list.encode(6);
    list.superEncoder().container().encode(true, "flag");
    list.nestedUnkeyedContainer().encode(QString("in"));
    list.nestedContainer().encode(1.5, "x");
    list.encodeContentsOf(std::vector<std::uint16_t>{7, 8});
    EXPECT_EQ(list.count(), 8);
    EXPECT_EQ(store.render(), "l.0=5;l.2=6;l.3.flag=true;l.4.0=in;l.5.x=1.5;l.6=7;l.7=8");
    EXPECT_EQ(StringEncoder::encode(std::vector<std::optional<int>>{std::nullopt, 5}), "1=5");
}

TEST(StringCoderTests, KeyedWriterWritesRepeatsAndBasePartsBeneathItsPath)
{
    KeyValueStore store;
    auto fields = StringEncoderImpl(store, {key("a")}).container();
    fields.encode(1, "k");
    // A repeated key adds a second pair and does not replace the first; the reader below then
    // finds 1, the earlier one.
    fields.encode(2, "k");
    fields.encodeNil("k");
    fields.superEncoder().singleValueContainer().encode(3);
    fields.superEncoder("base").container().encode(4u, "z");
    fields.nestedContainer("n").nestedUnkeyedContainer("m").encode(false);
    EXPECT_EQ(store.render(), "a.k=1;a.k=2;a.super=3;a.base.z=4;a.n.m.0=false");

    const auto reader = StringDecoderImpl(store, {key("a")}).container();
    EXPECT_EQ(reader.decode<int>("k"), 1);
    // Stays empty although pairs are stored beneath a, so the keys present cannot be discovered
    // this way. Likewise decodeNil is false even for a key with no pair; presence is told by
    // decodeIfPresent.
    EXPECT_TRUE(reader.allKeys().empty());
    EXPECT_FALSE(reader.decodeNil("missing"));
    EXPECT_EQ(reader.superDecoder().singleValueContainer().decode<int>(), 3);
    EXPECT_EQ(reader.superDecoder("base").container().decode<unsigned>("z"), 4u);
    EXPECT_EQ(reader.nestedContainer("n").nestedUnkeyedContainer("m").count(), 1);
}

TEST(StringCoderTests, ListReaderCountsEveryPairBeneathTheList)
{
    KeyValueStore store;
    store.parse("l.0=4;l.1=8;p.0.x=1;p.0.y=2;bad.0=1;bad.1=x");

    auto numbers = StringDecoderImpl(store, {key("l")}).unkeyedContainer();
    EXPECT_EQ(numbers.count(), 2);
    EXPECT_FALSE(numbers.decodeNil());
    EXPECT_EQ(numbers.decode<int>(), 4);
    EXPECT_EQ(numbers.decodeIfPresent<int>().value(), std::optional<int>(8));
    EXPECT_TRUE(numbers.isAtEnd());
    // Reading at the end succeeds with nothing and takes no index, so the position stays at 2.
    EXPECT_EQ(numbers.decodeIfPresent<int>().value(), std::optional<int>()) << "absent at the end";
    EXPECT_EQ(numbers.currentIndex(), 2);

    // Two pairs beneath element 0 count as two elements: the second read finds nothing stored.
    auto points = StringDecoderImpl(store, {key("p")}).unkeyedContainer();
    EXPECT_EQ(points.count(), 2);
    EXPECT_TRUE(points.decode<Point>());
    // The first read took p.0.x and moved on to index 1, leaving p.0.y unread. No pair starts with
    // p.1, so the required number is missing.
    EXPECT_EQ(failedAt(points.decode<Point>()), Keys({"p", "1", "x"}));
    auto labels = StringDecoderImpl(store, {key("p")}).unkeyedContainer();
    EXPECT_EQ(labels.decode<Label>(), (Label{"1", false}));
    EXPECT_EQ(labels.decode<Label>(), Label{});
    EXPECT_TRUE(labels.isAtEnd());

    // A failed element read has taken its index, and its error names where the reader now stands.
    auto bad = StringDecoderImpl(store, {key("bad")}).unkeyedContainer();
    EXPECT_EQ(bad.decode<int>(), 1);
    // The value at bad.1 is x, no number; the index has moved to 2 by the time the list builds its
    // error. A record's own field reports the element it was read from instead, as p.1.x does
    // above.
    EXPECT_EQ(failedAt(bad.decode<int>()), Keys({"bad", "2"}));
    EXPECT_EQ(bad.currentIndex(), 2);

    // The base part of a list element cannot be read, and asking takes no element.
    auto list = StringDecoderImpl(store, {key("l")}).unkeyedContainer();
    EXPECT_EQ(list.decode<int>(), 4);
    EXPECT_EQ(failedAt(list.superDecoder()), Keys({"l", "1"}));
    EXPECT_EQ(list.currentIndex(), 1);
    // The pair l.1=8 is itself counted, although it holds a plain value and no elements of its
    // own.
    EXPECT_EQ(list.nestedUnkeyedContainer().count(), 1);

    EXPECT_EQ(StringDecoderImpl(store, {key("missing")}).unkeyedContainer().count(), 0);
}

TEST(StringCoderTests, SingleValueReaderFailsAtItsOwnPath)
{
    KeyValueStore store;
    store.parse("v=x;w=true");
    const auto at = [&](const char* name) { return StringDecoderImpl(store, {key(name)}).singleValueContainer(); };
    EXPECT_FALSE(at("v").decodeNil());
    EXPECT_EQ(failedAt(at("v").decode<double>()), Keys({"v"}));
    EXPECT_EQ(at("v").decode<QString>(), "x");
    EXPECT_EQ(at("w").decode<bool>(), true);
    // A flag is true only for the exact text true, so x reads as false where a number would fail.
    EXPECT_EQ(at("v").decode<bool>(), false);
}

// A value whose own writing fails.
enum class WriteRefused { refused };
// Writes a pair before it fails, so the tests can show that text already stored is not handed out
// with the error.
struct Refusing {
    std::expected<void, WriteRefused> encode(StringEncoderImpl& encoder) const
    {
        encoder.container().encode(1, "before");
        return std::unexpected(WriteRefused::refused);
    }
};
struct HoldsRefusing {
    std::expected<void, WriteRefused> encode(StringEncoderImpl& encoder) const
    {
        // The result of the nested write must be returned, or the caller would see success for a
        // record whose inner part was refused.
        return encoder.container().encode(Refusing{}, "inner");
    }
};

TEST(StringCoderTests, AFailureOfTheValuesOwnWritingReachesTheCallerAndGivesNoText)
{
    EXPECT_EQ(StringEncoder::encode(HoldsRefusing{}), std::unexpected(WriteRefused::refused));
    EXPECT_EQ(StringEncoder::encode(std::vector<Refusing>(2)), std::unexpected(WriteRefused::refused));
}

struct Options {
    QString imageSize;
    bool drawLogo = true;
    friend bool operator==(const Options&, const Options&) = default;

    void encode(StringEncoderImpl& encoder) const
    {
        auto fields = encoder.container();
        fields.encode(imageSize, "imageSize");
        fields.encode(drawLogo, "drawLogo");
    }
    static std::expected<Options, DecodingError> decode(StringDecoderImpl& decoder)
    {
        FieldReader fields(decoder);
        Options options;
        // The fallback differs from an empty text, so a pair that was left out can be told from
        // one written with nothing in it.
        options.imageSize = fields.optionalField<QString>("imageSize").value_or("unset");
        options.drawLogo = fields.optionalField<bool>("drawLogo").value_or(true);
        return fields.result(options);
    }
};

TEST(StringCoderTests, ATextThatWouldNotReadBackAsWrittenIsLeftOutAndLogged)
{
    // Must exist before the first encode, whose error it is to catch.
    testing::CapturedLog log;
    // Written as it stands, this would give imageSize=x;drawLogo=false;drawLogo=true. The first of
    // two equal keys wins, so the logo would read back as false.
    const QString text = StringEncoder::encode(Options{"x;drawLogo=false", true});
    EXPECT_EQ(text, "drawLogo=true");
    EXPECT_TRUE(log.containsError("imageSize")) << "the omission is logged";
    EXPECT_EQ(StringDecoder::decode<Options>(text), (Options{"unset", true}));

    // These read back whole. The combining accent joins the semicolon before it into one
    // character, which then no longer separates pairs, and an equals sign after the first one
    // belongs to the value.
    for (const QString& kept : {u"x;\u0301drawLogo=false"_s, u"a=b\nc"_s, u"w=1,h=2"_s}) {
        const QString written = StringEncoder::encode(Options{kept, true});
        EXPECT_EQ(StringDecoder::decode<Options>(written), (Options{kept, true})) << written.toStdString();
    }
    // Each of these would disturb a separator: U+037E is canonically equivalent to a semicolon, a
    // leading accent would join the equals sign before it, and U+0600 would join the semicolon
    // after it.
    for (const QString& leftOut : {u"x\u037Ey"_s, u"\u0301x"_s, u"x\u0600"_s})
        EXPECT_EQ(StringEncoder::encode(Options{leftOut, false}), "drawLogo=false") << leftOut.toStdString();
    // One for the first text and one for each of the three just left out; the kept texts log
    // nothing.
    EXPECT_EQ(log.errors().size(), 4u);
}

} // namespace
} // namespace corvane
