/*
 * Checks the property list writer from three sides: its bytes must match a reference built on
 * QXmlStreamWriter, what it writes must read back unchanged, and input that a property list cannot
 * hold must be refused with cannotEncode. The reference recurses through the same JSON tree that
 * propertyListFromJson gets. Records reach that tree through encodeValue, or go the whole way with
 * propertyList and fromPropertyList.
 */
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <QByteArray>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Qt's XML stream writer with the formatting of the stored files: what the settings files looked
// like before the writer wrote its bytes itself, and must go on looking like.
void writeWithQt(QXmlStreamWriter& xml, const Json& json)
{
    switch (json.type()) {
    case Json::value_t::object:
        xml.writeStartElement("dict");
        for (const auto& [key, member] : json.items()) {
            xml.writeTextElement("key", QString::fromStdString(key));
            writeWithQt(xml, member);
        }
        xml.writeEndElement();
        return;
    case Json::value_t::array:
        xml.writeStartElement("array");
        for (const auto& member : json) writeWithQt(xml, member);
        xml.writeEndElement();
        return;
    case Json::value_t::string: xml.writeTextElement("string", QString::fromStdString(json.get<std::string>())); return;
    case Json::value_t::boolean: xml.writeEmptyElement(json.get<bool>() ? "true" : "false"); return;
    case Json::value_t::number_float:
        // 17 significant digits are enough for a finite double to read back exactly; 0.1 is
        // written as 0.10000000000000001.
        xml.writeTextElement("real", QString::number(json.get<double>(), 'g', std::numeric_limits<double>::max_digits10));
        return;
    // Signed and unsigned integers end up here, and dump() gives their plain decimal digits
    // without passing through double.
    default: xml.writeTextElement("integer", QString::fromStdString(json.dump())); return;
    }
}

std::optional<std::string> qtPropertyList(const Json& json)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // A negative indent makes Qt indent with tabs, here one per level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"));
    xml.writeStartElement("plist");
    xml.writeAttribute("version", "1.0");
    writeWithQt(xml, json);
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) return std::nullopt;
    return bytes.toStdString();
}

TEST(PropertyListWriterTest, WritesTheBytesOfQtsWriter)
{
    SnapshotSettings record = SnapshotSettings::makeBuiltInDefault();
    record.name = "Café <b> & \"quotes\"\twith\r\nbreaks";
    // The byte C3 before a space and the byte FF are not valid UTF-8; the reference decodes them
    // to replacement characters, and the writer's bytes have to match that.
    record.presetBuiltInName = std::string("\xF0\x9F\x98\x80 and broken \xC3 bytes \xFF");
    AnnotationAttributes annotation;
    annotation.text = "x < y > z";
    // Takes in a value with no exact binary form, small and large exponents and negative zero,
    // where two number formatters are most likely to differ.
    annotation.values = {0.1, 1e-7, -0.0, 123456789.125, 1e300};
    record.snapshotAttributes->annotationsAttributes.annotations = {annotation};
    record.movieAttributes = MovieAttributes();

    const std::vector<Json> values{
        encodeValue(record).value(),
        Json::object(),
        Json{{"empty", Json::object()}, {"list", Json::array()}, {"nested", Json::array({Json::array(), true, false, -3})}},
        Json{{"big", std::numeric_limits<std::uint64_t>::max()}, {"small", std::numeric_limits<std::int64_t>::min()}},
    };
    for (const Json& json : values) {
        const auto written = propertyListFromJson(json);
        ASSERT_TRUE(written);
        // Qt writes a carriage return raw, and every reader (Qt's too) then reads a line feed.
        EXPECT_EQ(*written, QString::fromStdString(qtPropertyList(json).value()).replace("\r", "&#13;").toStdString());
    }
}

// Nested lists, `depth` levels below the root.
Json nestedLists(int depth)
{
    // Depth 0 is one empty list, so depth 255 makes 256 lists inside each other and depth 257
    // makes 258.
    Json json = Json::array();
    for (int level = 0; level < depth; ++level) json = Json::array({std::move(json)});
    return json;
}

// Whatever the writer writes, the reader reads back as it was: a file saved is a file that opens.
TEST(PropertyListWriterTest, ValuesReadBackAsWritten)
{
    const std::vector<Json> values{
        Json{{"text", "a\r\nb"}, {"lone", "\rlone\r"}, {"tabs", "tab\tand\nline"}, {"markup", "]]> <&> \"'"}},
        Json{{"unsigned", std::numeric_limits<std::uint64_t>::max()},
             {"pastSigned", std::uint64_t{1} << 63},
             {"signed", std::numeric_limits<std::int64_t>::max()},
             {"lowest", std::numeric_limits<std::int64_t>::min()}},
        Json{{"max", std::numeric_limits<double>::max()},
             {"lowest", std::numeric_limits<double>::lowest()},
             {"denormal", std::numeric_limits<double>::denorm_min()},
             {"tiny", std::numeric_limits<double>::min()},
             {"whole", 3.0},
             {"third", 1.0 / 3.0}},
        nestedLists(255),
    };
    for (const Json& json : values) {
        const auto written = propertyListFromJson(json);
        ASSERT_TRUE(written) << json.dump();
        const auto read = jsonFromPropertyList(*written);
        ASSERT_TRUE(read) << *written;
        EXPECT_EQ(*read, json) << *written;
        // Comparing with == treats 3 and 3.0 as equal across number types, so the dumps are
        // compared too: a real that came back as an integer would show as 3 instead of 3.0.
        EXPECT_EQ(read->dump(), json.dump()) << "integer, unsigned and real kept apart";
    }
}

// A gradient's angle is any unsigned 64-bit number; a document holding the largest opens again.
TEST(PropertyListWriterTest, TheLargestGradientAngleReadsBack)
{
    SnapshotSettings record = SnapshotSettings::makeBuiltInDefault();
    // A reference into the record, so the two changes below alter what propertyList() writes.
    GradientAttributes& gradient = record.snapshotAttributes->backgroundAttributes.gradientAttributes;
    gradient.presetName.reset(); // a built-in gradient's own angle would replace it when read
    // 18446744073709551615 does not fit a signed 64-bit integer and a double would round it, so it
    // has to stay unsigned all the way from the field to the text and back.
    gradient.angle = std::numeric_limits<std::uint64_t>::max();
    const auto written = record.propertyList();
    ASSERT_TRUE(written);
    const auto read = SnapshotSettings::fromPropertyList(*written);
    ASSERT_TRUE(read) << *written;
    EXPECT_EQ(read->snapshotAttributes->backgroundAttributes.gradientAttributes.angle,
              std::numeric_limits<std::uint64_t>::max());
}

TEST(PropertyListWriterTest, RefusesWhatAPropertyListCannotHold)
{
    // XML 1.0 has no way to write most control characters, U+FFFE or U+FFFF, not even as character
    // references. The explicit length 10 keeps the zero byte inside its string, which would
    // otherwise end after "nul". The keys starting with FF and FE differ as bytes, but decoded
    // with replacement characters they become the same key twice. The last value nests two levels
    // deeper than the 255 that must still read back.
    for (const Json& json : {Json{{"text", std::string("a\x01z")}}, Json{{std::string("key\x0B"), 1}},
                             Json{{"text", std::string("nul\0inside", 10)}}, Json{{"text", std::string("a\xEF\xBF\xBF")}},
                             Json{{std::string("\xEF\xBF\xBEkey"), 1}}, Json{{"real", std::nan("")}},
                             Json{{"real", std::numeric_limits<double>::infinity()}}, Json::binary({1, 2}),
                             Json{{std::string("\xFFkey"), 1}, {std::string("\xFEkey"), 2}}, nestedLists(257)}) {
        const auto written = propertyListFromJson(json);
        ASSERT_FALSE(written) << json.dump().substr(0, 80);
        EXPECT_EQ(written.error().code, PropertyListError::Code::cannotEncode);
    }
}

} // namespace
} // namespace corvane
