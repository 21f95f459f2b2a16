/*
 * Checks how text of the form key=value;key=value is cut into pairs, written out again and
 * searched by coding path. Most tests build a store from text, then run a table of paths or values
 * against it, with each row naming itself when it fails. Keys and values go in and out as plain
 * strings, while lookups take paths whose steps are joined with dots. A thread through the cases
 * is that a separator counts as a whole visible character: joined to a neighbouring mark, it no
 * longer separates.
 */
#include "Corvane/scripting/IndexKey.h"
#include "Corvane/scripting/KeyValueStore.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace Qt::StringLiterals;

using Pairs = std::vector<KeyValueStore::Pair>;

// The steps carry no index, even where the text is a number. A test that needs an index builds its
// CodingPath by hand with an IndexKey.
CodingPath path(std::initializer_list<QString> keys)
{
    CodingPath result;
    for (const auto& key : keys) result.push_back(CodingKey{key, std::nullopt});
    return result;
}

KeyValueStore parsed(const QString& text)
{
    KeyValueStore store;
    store.parse(text);
    return store;
}

// Both cuts look at whole characters. In k≠v=w the first equals sign is fused with the overlay
// mark after it, so the key runs on to the second one and the value is w. U+0600 works the other
// way round: it attaches to the character that follows, which hides the separator after it. U+037E
// is canonically the same as a semicolon and therefore cuts.
TEST(KeyValueStoreTests, ParsingCutsPiecesAtSemicolonsAndKeysAtTheFirstEquals)
{
    const struct {
        const char* name;
        QString text;
        Pairs pairs;
    } cases[] = {
        {"empty text", "", {}},
        {"one pair", "a=1", {{"a", "1"}}},
        {"further equals belong to the value", "k=x=y", {{"k", "x=y"}}},
        {"empty value", "k=", {{"k", ""}}},
        {"empty key", "=5", {{"", "5"}}},
        {"piece without equals is dropped", "a=1;junk;b=2", {{"a", "1"}, {"b", "2"}}},
        {"empty pieces around pairs", ";a=1;;b=2;", {{"a", "1"}, {"b", "2"}}},
        {"only separators", ";;;", {}},
        {"white space is kept", " a = 1 ;b=2", {{" a ", " 1 "}, {"b", "2"}}},
        {"a line break stays in the value", "t=one\ntwo;b=2", {{"t", "one\ntwo"}, {"b", "2"}}},
        {"repeated key keeps both pairs", "a=1;a=2", {{"a", "1"}, {"a", "2"}}},
        {"semicolon joined to a combining mark is no separator", u"t=x;\u0301y=2"_s, {{"t", u"x;\u0301y=2"_s}}},
        {"equals joined to a combining mark is no divider", u"k=\u0338v=w"_s, {{u"k=\u0338v"_s, "w"}}},
        {"greek question mark is a semicolon", u"a=1\u037Eb=2"_s, {{"a", "1"}, {"b", "2"}}},
        {"semicolon after a prepended mark is no separator", u"t=x\u0600;b=2"_s, {{"t", u"x\u0600;b=2"_s}}},
        {"equals after a prepended mark is no divider", u"k\u0600=v=w"_s, {{u"k\u0600=v"_s, "w"}}},
        {"separators between letters beyond ASCII", u"\u00E9=\u00E9;\u00E9=\U0001F600"_s,
         {{u"\u00E9"_s, u"\u00E9"_s}, {u"\u00E9"_s, u"\U0001F600"_s}}},
    };
    // The vectors are compared in order, so a lost duplicate or a swapped pair fails as surely as
    // a wrong text.
    for (const auto& c : cases) EXPECT_EQ(parsed(c.text).keyValueStrings(), c.pairs) << c.name;
}

TEST(KeyValueStoreTests, RenderingJoinsPairsInWriteOrderAndParsesBack)
{
    KeyValueStore store;
    EXPECT_EQ(store.render(), "");
    // Writing to the same path twice appends a second pair instead of replacing the first, which
    // is why a=1;a=2 is expected below.
    store.set("1", path({"a"}));
    store.set("2", path({"a"}));
    store.set(" x\ny ", CodingPath{CodingKey{"sizes", std::nullopt}, IndexKey(2)});
    // The empty path becomes an empty key, so this pair is written as =7 and parses back to an
    // empty key again.
    store.set("7", {});
    EXPECT_EQ(store.render(), "a=1;a=2;sizes.2= x\ny ;=7");
    EXPECT_EQ(parsed(store.render()).keyValueStrings(), store.keyValueStrings());
}

TEST(KeyValueStoreTests, LookupFindsTheFirstPairAtTheKeyPathUnderCanonicalEquivalence)
{
    // The accented keys are stored in one spelling and asked for in the other: é is composed here
    // and decomposed in the lookup, ñ the reverse.
    const auto store = parsed(u"a=1;a=2; b=3;origin.y=4;caf\u00E9=5;n\u0303=6"_s);
    const struct {
        CodingPath path;
        // An empty text means that no pair was found, so no row stores an empty value: the two
        // would look the same.
        QString value;
    } cases[] = {
        {path({"a"}), "1"},
        {path({"b"}), ""}, // the stored key begins with a space
        {path({" b"}), "3"},
        {path({"origin", "y"}), "4"},
        {path({"origin"}), ""},
        {path({u"cafe\u0301"_s}), "5"},
        {path({u"\u00F1"_s}), "6"},
        {path({"missing"}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(store.value(c.path), c.value) << keyPath(c.path).toStdString();
}

// Putting combining marks in canonical order takes the square of their count: a key with more in
// a row than any text needs (30) is compared as written, one with 30 still under equivalence.
TEST(KeyValueStoreTests, AKeyWithMoreMarksInARowThanAnyTextNeedsIsComparedAsWritten)
{
    // 15 pairs make 30 marks, the last count still normalized, and 16 make 32, the first even
    // count beyond it.
    for (const int pairs : {15, 16}) {
        QString key = u"x"_s;
        for (int i = 0; i < pairs; ++i) key += u"\u0301\u0316"_s; // classes 230, 220: out of canonical order
        const QString canonical = key.normalized(QString::NormalizationForm_C);
        // If both spellings were equal, the second lookup would succeed at either length and the
        // limit would go untested.
        ASSERT_NE(canonical, key);
        const auto store = parsed(key + u"=1"_s);
        SCOPED_TRACE(pairs * 2);
        EXPECT_EQ(store.value(path({key})), "1");
        EXPECT_EQ(store.value(path({canonical})), pairs * 2 > 30 ? "" : "1");
    }
}

TEST(KeyValueStoreTests, ContainmentAndCountRespectKeyBoundaries)
{
    // The path a covers a.b, a.c.0 and a.c.1 but not ab, hence 3. Pairs are counted, not distinct
    // children: list has the single child 0, yet counts 2 because x and y lie below it.
    const auto store =
        parsed(u"ab=1;a.b=2;a.c.0=3;a.c.1=4;list.0.x=1;list.0.y=2;l\u00E9=1;p.\u0301q=1;cafe\u0301.x=1;m\u0301.y=1"_s);
    const struct {
        CodingPath path;
        bool contained;
        std::int64_t count;
    } cases[] = {
        {path({"a"}), true, 3},
        {path({"a", "b"}), true, 1},
        {path({"a", "c"}), true, 2},
        {path({"ab"}), true, 1},
        {path({"list"}), true, 2},
        {CodingPath{CodingKey{"list", std::nullopt}, IndexKey(0)}, true, 2},
        {CodingPath{CodingKey{"list", std::nullopt}, IndexKey(1)}, false, 0},
        {path({"l"}), false, 0},
        {path({u"le\u0301"_s}), true, 1},
        {path({"p"}), false, 0}, // its "." is joined to a combining mark
        {path({u"caf\u00E9"_s}), true, 1}, // the stored key's first step in another spelling
        {path({u"m\u0301"_s}), true, 1},
        {path({"m"}), false, 0},
        {path({"missing"}), false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.contains(c.path), c.contained) << keyPath(c.path).toStdString();
        EXPECT_EQ(store.count(c.path), c.count) << keyPath(c.path).toStdString();
    }
    EXPECT_EQ(store.count({}), 0) << "the root counts nothing, whatever is stored";
    // Stored keys that are themselves indexes do not change the rule for the root.
    EXPECT_EQ(parsed("0=4;1=8").count({}), 0);
}

// A value is judged as it would stand between its own equals sign and the next semicolon. With x;
// the end is cut off, and x;drawLogo=false would bring in a second pair. A mark at either edge can
// fuse with the neighbouring separator, so that the pair is divided elsewhere or runs into the
// next one.
TEST(KeyValueStoreTests, ValueTextsThatWouldNotReadBackAsThemselvesAreFound)
{
    const struct {
        const char* name;
        QString value;
        bool readsBack;
    } cases[] = {
        {"plain", "w=1,h=2", true},
        {"empty", "", true},
        {"line breaks and carriage returns", "a\r\nb\r", true},
        {"semicolon joined to a combining mark", u"x;\u0301y"_s, true},
        {"semicolon", "x;drawLogo=false", false},
        {"trailing semicolon", "x;", false},
        {"greek question mark", u"x\u037Ey"_s, false},
        {"begins with a combining mark that joins the equals sign", u"\u0301x"_s, false},
        {"begins with a zero width joiner", u"\u200Dx"_s, false},
        {"ends with a prepended mark that joins the next semicolon", u"x\u0600"_s, false},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyValueStore::readsBackUnchanged(c.value), c.readsBack) << c.name;
}

TEST(KeyValueStoreTests, IndexKeysReadTheirTextAsADecimalNumber)
{
    EXPECT_EQ(IndexKey(7), (CodingKey{"7", 7}));
    const struct {
        QString text;
        std::optional<std::int64_t> number;
    } cases[] = {
        {"12", 12}, {"+4", 4}, {"-3", -3}, {"007", 7}, {"", std::nullopt}, {"x", std::nullopt},
        {"1.0", std::nullopt}, {" 1", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    // The text is kept as given beside the number: 007 reads as 7 but still differs from
    // IndexKey(7), whose text is 7. Text that is no number, or exceeds 64 bits, keeps its text and
    // has no number.
    for (const auto& c : cases) EXPECT_EQ(IndexKey(c.text), (CodingKey{c.text, c.number})) << c.text.toStdString();
}

} // namespace
} // namespace corvane
