#include "Corvane/settings/PropertyListBridge.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

// XML property lists are read and written with Qt's XML stream classes: the reader checks every
// element and gives up on the first one it does not expect, whatever the bytes hold.

namespace corvane {
namespace {

constexpr int maximumDepth = 256;

PropertyListError malformed(const QString& why)
{
    return {PropertyListError::Code::notPropertyList, why.toStdString()};
}

class Reader {
public:
    explicit Reader(std::string_view xml)
        : bytes_(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size()))), xml_(bytes_)
    {
    }

    std::expected<Json, PropertyListError> read()
    {
        if (!nextElement() || xml_.name() != u"plist") return std::unexpected(error("no plist element"));
        if (!nextElement()) return std::unexpected(error("an empty plist"));
        auto root = value(0);
        if (!root) return root;
        if (nextElement()) return std::unexpected(error("more than one value in the plist"));
        if (xml_.hasError()) return std::unexpected(error("broken XML"));
        return root;
    }

private:
    PropertyListError error(const char* what) const
    {
        QString why = QString::fromLatin1(what);
        if (xml_.hasError()) why += QStringLiteral(": ") + xml_.errorString();
        return malformed(why + QStringLiteral(" at line %1").arg(xml_.lineNumber()));
    }

    // Moves to the next start element of the current level; false at its end or on an error.
    bool nextElement() { return xml_.readNextStartElement(); }

    std::expected<Json, PropertyListError> value(int depth)
    {
        if (depth > maximumDepth) return std::unexpected(error("values nested too deeply"));
        const auto name = xml_.name();
        if (name == u"dict") return dictionary(depth);
        if (name == u"array") return array(depth);
        if (name == u"true" || name == u"false") {
            const bool flag = name == u"true";
            xml_.skipCurrentElement();
            return Json(flag);
        }
        const QString text = xml_.readElementText();
        if (xml_.hasError()) return std::unexpected(error("broken XML"));
        if (name == u"string") return Json(text.toStdString());
        if (name == u"integer") return integer(text);
        if (name == u"real") return real(text);
        if (name == u"data" || name == u"date") return Json::binary({}); // no record holds one
        return std::unexpected(error("an unknown element"));
    }

    std::expected<Json, PropertyListError> dictionary(int depth)
    {
        Json object = Json::object();
        while (nextElement()) {
            if (xml_.name() != u"key") return std::unexpected(error("a dictionary value without a key"));
            const std::string key = xml_.readElementText().toStdString();
            if (!nextElement()) return std::unexpected(error("a key without a value"));
            auto member = value(depth + 1);
            if (!member) return member;
            object[key] = std::move(*member);
        }
        if (xml_.hasError()) return std::unexpected(error("broken XML"));
        return object;
    }

    std::expected<Json, PropertyListError> array(int depth)
    {
        Json list = Json::array();
        while (nextElement()) {
            auto member = value(depth + 1);
            if (!member) return member;
            list.push_back(std::move(*member));
        }
        if (xml_.hasError()) return std::unexpected(error("broken XML"));
        return list;
    }

    std::expected<Json, PropertyListError> integer(const QString& text)
    {
        const std::string digits = text.trimmed().toStdString();
        std::int64_t number = 0;
        const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (status != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return std::unexpected(error("an unreadable integer"));
        return Json(number);
    }

    std::expected<Json, PropertyListError> real(const QString& text)
    {
        const QString trimmed = text.trimmed();
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (!ok) return std::unexpected(error("an unreadable real"));
        return Json(number);
    }

    QByteArray bytes_;
    QXmlStreamReader xml_;
};

std::expected<void, PropertyListError> writeValue(QXmlStreamWriter& xml, const Json& json)
{
    switch (json.type()) {
    case Json::value_t::object:
        xml.writeStartElement("dict");
        for (const auto& [key, member] : json.items()) {
            xml.writeTextElement("key", QString::fromStdString(key));
            if (auto written = writeValue(xml, member); !written) return written;
        }
        xml.writeEndElement();
        return {};
    case Json::value_t::array:
        xml.writeStartElement("array");
        for (const auto& member : json)
            if (auto written = writeValue(xml, member); !written) return written;
        xml.writeEndElement();
        return {};
    case Json::value_t::string:
        xml.writeTextElement("string", QString::fromStdString(json.get_ref<const std::string&>()));
        return {};
    case Json::value_t::boolean: xml.writeEmptyElement(json.get<bool>() ? "true" : "false"); return {};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: xml.writeTextElement("integer", QString::fromStdString(json.dump())); return {};
    case Json::value_t::number_float: {
        const double number = json.get<double>();
        if (!std::isfinite(number))
            return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "A real that is not finite"});
        xml.writeTextElement("real", QString::number(number, 'g', std::numeric_limits<double>::max_digits10));
        return {};
    }
    default:
        return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode,
                                                 std::string("A property list cannot hold ") + json.type_name()});
    }
}

} // namespace

std::expected<Json, PropertyListError> jsonFromPropertyList(std::string_view xml)
{
    return Reader(xml).read();
}

std::expected<std::string, PropertyListError> propertyListFromJson(const Json& json)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab per level
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"));
    xml.writeStartElement("plist");
    xml.writeAttribute("version", "1.0");
    if (auto written = writeValue(xml, json); !written) return std::unexpected(std::move(written.error()));
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "The text could not be written."});
    return bytes.toStdString();
}

} // namespace corvane
