#include "Corvane/settings/PropertyListBridge.h"

#include "Corvane/settings/SnapshotSettings.h"
#include "platform/system/BinaryPropertyList.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

// XML property lists are read with Qt's XML stream reader, which checks every element and gives
// up on the first one it does not expect, whatever the bytes hold.

namespace corvane {
namespace {

constexpr int maximumDepth = 256;

PropertyListError malformed(const QString& why)
{
    return {PropertyListError::Code::notPropertyList, why.toStdString()};
}

// A control character other than tab, line feed and carriage return cannot be written: XML has
// no form for it, and a file holding one would not read again.
bool isWritableByte(char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }

bool holdsNonAscii(std::string_view text)
{
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string repairedUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// U+FFFE and U+FFFF, which XML cannot hold either, in valid UTF-8.
bool holdsNonCharacter(std::string_view utf8)
{
    return utf8.find("\xEF\xBF\xBE") != std::string_view::npos || utf8.find("\xEF\xBF\xBF") != std::string_view::npos;
}

bool isValidUtf8(std::string_view text) { return !holdsNonAscii(text) || repairedUtf8(text) == text; }

// Whether the writer takes the text: the same rules as its escaping, without writing anything.
bool writableText(std::string_view text)
{
    if (!std::ranges::all_of(text, isWritableByte)) return false;
    return !holdsNonAscii(text) || !holdsNonCharacter(repairedUtf8(text));
}

// Text that is not valid UTF-8 is written repaired: as keys, two such could become one.
bool writableKey(std::string_view key) { return writableText(key) && isValidUtf8(key); }

// What the tree read from a list may take in memory: the list's size some times over, and a small
// allowance beside, and never more than the largest settings file's XML could ask for. Each value
// counts its node and what the tree keeps behind it: a string's text, an array's or a
// dictionary's own record, a key and its text. A look as the program writes it (a movie of 100,000
// effects among them) takes about 1.2 times its XML; the least XML that makes a value (an empty
// array or string) takes six to seven times its bytes. A binary list is denser, as its reader
// allows: a byte or two of reference may be a whole value, and one value may be shared by any
// number of references. That movie, written in binary by a writer that keeps each equal value
// once, takes about six times its size.
class TreeBudget {
public:
    static constexpr std::size_t xmlExpansion = 4;
    static constexpr std::size_t binaryExpansion = 16;
    static constexpr std::size_t allowance = std::size_t{1} << 20;
    static constexpr std::size_t largest = xmlExpansion * std::size_t(SnapshotSettings::maximumFileBytes) + allowance;

    TreeBudget(std::size_t listBytes, std::size_t expansion)
        : limit_(std::min(expansion * listBytes + allowance, largest)), left_(limit_)
    {
    }

    // Counts a value made for the tree; false once the tree would take more than allowed.
    [[nodiscard]] bool take(const Json& value) { return take(sizeof(Json) + behind(value)); }
    [[nodiscard]] bool takeKey(const std::string& key) { return take(sizeof(std::string) + textRoom(key.size())); }

    PropertyListError error() const
    {
        return {PropertyListError::Code::cannotRead,
                "Read out, its values would take more than " + std::to_string(limit_)
                    + " bytes of memory, far more than settings of its size take."};
    }

private:
    // Strings longer than this are kept in a block of their own.
    static constexpr std::size_t shortText = 15;

    static std::size_t textRoom(std::size_t length) { return length > shortText ? length + 1 : 0; }

    static std::size_t behind(const Json& value)
    {
        switch (value.type()) {
        case Json::value_t::string: return sizeof(Json::string_t) + textRoom(value.get_ref<const std::string&>().size());
        case Json::value_t::array: return sizeof(Json::array_t);
        case Json::value_t::object: return sizeof(Json::object_t);
        case Json::value_t::binary: return sizeof(Json::binary_t);
        default: return 0;
        }
    }

    bool take(std::size_t bytes)
    {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }

    std::size_t limit_;
    std::size_t left_;
};

class Reader {
public:
    explicit Reader(std::string_view xml)
        : bytes_(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size()))), xml_(bytes_),
          budget_(xml.size(), TreeBudget::xmlExpansion)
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
        auto made = valueHere(depth);
        if (made && !budget_.take(*made)) return std::unexpected(budget_.error());
        return made;
    }

    std::expected<Json, PropertyListError> valueHere(int depth)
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
            if (!budget_.takeKey(key)) return std::unexpected(budget_.error());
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

    // Signed 64-bit integers, and unsigned ones past them, as the writer writes both.
    std::expected<Json, PropertyListError> integer(const QString& text)
    {
        const std::string digits = text.trimmed().toStdString();
        if (const auto number = wholeNumber<std::int64_t>(digits)) return Json(*number);
        if (const auto number = wholeNumber<std::uint64_t>(digits)) return Json(*number);
        return std::unexpected(error("an unreadable integer"));
    }

    template <typename Number>
    static std::optional<Number> wholeNumber(std::string_view digits)
    {
        Number number = 0;
        const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (status != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
        return number;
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
    TreeBudget budget_;
};

// Writes the bytes that Qt's XML stream writer writes with automatic formatting and one tab per
// level, straight into one string: the settings are written after every change, and the stream
// writer's per-call device writes cost several times the rest of the encoding.
class Writer {
public:
    std::expected<std::string, PropertyListError> write(const Json& json)
    {
        // Room for all of it at once: a long movie's file grows past a hundred megabytes, and each
        // doubling of the string would copy what was written and touch new pages again.
        out_.reserve(estimatedSize(json, 1) + 256);
        out_ = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
)";
        if (auto written = value(json, 1); !written) return std::unexpected(std::move(written.error()));
        out_ += "</plist>\n";
        return std::move(out_);
    }

private:
    // About the bytes value() writes: exact but for numbers and escapes. Walks the tree without
    // allocating, in a small part of the writing's time.
    static std::size_t estimatedSize(const Json& json, std::size_t depth)
    {
        constexpr std::size_t tags = 2 * sizeof("<integer>"); // an element's two tags and its line
        std::size_t size = depth + tags;
        switch (json.type()) {
        case Json::value_t::object:
            for (const auto& [key, member] : json.items())
                size += depth + 1 + tags + key.size() + estimatedSize(member, depth + 1);
            return size + depth;
        case Json::value_t::array:
            for (const auto& member : json) size += estimatedSize(member, depth + 1);
            return size + depth;
        case Json::value_t::string: return size + json.get_ref<const std::string&>().size();
        default: return size + 24; // a number's digits, or a boolean's tag
        }
    }

    std::expected<void, PropertyListError> value(const Json& json, std::size_t depth)
    {
        // The root is at depth 1 here and 0 for the reader: nothing is written that it would refuse.
        if (depth > static_cast<std::size_t>(maximumDepth) + 1)
            return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "Values nested too deeply"});
        out_.append(depth, '\t');
        switch (json.type()) {
        case Json::value_t::object:
            if (json.empty()) {
                out_ += "<dict/>\n";
                return {};
            }
            out_ += "<dict>\n";
            for (const auto& [key, member] : json.items()) {
                if (!isValidUtf8(key))
                    return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "A key that is not UTF-8"});
                out_.append(depth + 1, '\t');
                if (auto written = element("key", key); !written) return written;
                if (auto written = value(member, depth + 1); !written) return written;
            }
            out_.append(depth, '\t');
            out_ += "</dict>\n";
            return {};
        case Json::value_t::array:
            if (json.empty()) {
                out_ += "<array/>\n";
                return {};
            }
            out_ += "<array>\n";
            for (const auto& member : json)
                if (auto written = value(member, depth + 1); !written) return written;
            out_.append(depth, '\t');
            out_ += "</array>\n";
            return {};
        case Json::value_t::string: return element("string", json.get_ref<const std::string&>());
        case Json::value_t::boolean: out_ += json.get<bool>() ? "<true/>\n" : "<false/>\n"; return {};
        case Json::value_t::number_integer: return element("integer", digits(json.get<std::int64_t>()));
        case Json::value_t::number_unsigned: return element("integer", digits(json.get<std::uint64_t>()));
        case Json::value_t::number_float: {
            const double number = json.get<double>();
            if (!std::isfinite(number))
                return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "A real that is not finite"});
            // The digits of QString::number(number, 'g', 17), which earlier files hold (its zero
            // for a negative zero too), without its conversions through UTF-16.
            return element("real", digits(number == 0 ? 0.0 : number, std::chars_format::general,
                                          std::numeric_limits<double>::max_digits10));
        }
        default:
            return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode,
                                                     std::string("A property list cannot hold ") + json.type_name()});
        }
    }

    // A number's text, in a buffer of the writer's own: no allocation per number.
    template <typename Number, typename... Format>
    std::string_view digits(Number number, Format... format)
    {
        const auto [end, status] = std::to_chars(number_, number_ + sizeof number_, number, format...);
        return status == std::errc() ? std::string_view(number_, end) : std::string_view();
    }

    std::expected<void, PropertyListError> element(std::string_view name, std::string_view text)
    {
        out_ += '<';
        out_ += name;
        out_ += '>';
        if (!escaped(text))
            return std::unexpected(PropertyListError{PropertyListError::Code::cannotEncode, "The text could not be written."});
        out_ += "</";
        out_ += name;
        out_ += ">\n";
        return {};
    }

    // Markup characters and carriage returns as entities; text that cannot be written (see
    // writableText) fails. Text that is not valid UTF-8 is first repaired as Qt reads it.
    bool escaped(std::string_view text)
    {
        if (holdsNonAscii(text)) {
            const std::string repaired = repairedUtf8(text);
            if (holdsNonCharacter(repaired)) return false;
            return escapedAscii(repaired);
        }
        return escapedAscii(text);
    }

    bool escapedAscii(std::string_view text)
    {
        // Runs of plain characters, most of every text, are copied whole.
        const auto plain = [](char c) {
            return c != '<' && c != '>' && c != '&' && c != '"' && static_cast<unsigned char>(c) >= 0x20;
        };
        while (!text.empty()) {
            const auto run = std::ranges::find_if_not(text, plain) - text.begin();
            out_.append(text.substr(0, static_cast<std::size_t>(run)));
            text.remove_prefix(static_cast<std::size_t>(run));
            if (text.empty()) return true;
            const char c = text.front();
            text.remove_prefix(1);
            switch (c) {
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            case '&': out_ += "&amp;"; break;
            case '"': out_ += "&quot;"; break;
            case '\r': out_ += "&#13;"; break; // a reader turns a raw one into a line feed
            default:
                if (!isWritableByte(c)) return false;
                out_ += c;
            }
        }
        return true;
    }

    std::string out_;
    char number_[64];
};

// The tree of a binary property list, mapped as the XML reader maps its elements. Keys are kept
// in their order; a later key of the same name replaces an earlier one, as in the XML form. None
// once the tree would take more than the budget allows.
std::optional<Json> jsonFromBinaryValue(const PropertyListValue& value, TreeBudget& budget)
{
    auto made = std::visit(
        [&budget](const auto& content) -> std::optional<Json> {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, bool> || std::is_same_v<Content, std::int64_t>
                          || std::is_same_v<Content, double>) {
                return Json(content);
            } else if constexpr (std::is_same_v<Content, QString>) {
                return Json(content.toStdString());
            } else if constexpr (std::is_same_v<Content, PropertyListValue::Array>) {
                Json list = Json::array();
                for (const PropertyListValue& member : content) {
                    auto mapped = jsonFromBinaryValue(member, budget);
                    if (!mapped) return std::nullopt;
                    list.push_back(std::move(*mapped));
                }
                return list;
            } else if constexpr (std::is_same_v<Content, PropertyListValue::Dictionary>) {
                Json object = Json::object();
                for (const PropertyListEntry& entry : content) {
                    std::string key = entry.key.toStdString();
                    if (!budget.takeKey(key)) return std::nullopt;
                    auto mapped = jsonFromBinaryValue(entry.value, budget);
                    if (!mapped) return std::nullopt;
                    object[std::move(key)] = std::move(*mapped);
                }
                return object;
            } else {
                return Json::binary({}); // null, data, dates and archive references: no record holds one
            }
        },
        value.value);
    if (made && !budget.take(*made)) return std::nullopt;
    return made;
}

constexpr std::string_view binaryMagic = "bplist00";

} // namespace

std::expected<Json, PropertyListError> jsonFromPropertyList(std::string_view bytes)
{
    if (!bytes.starts_with(binaryMagic)) return Reader(bytes).read();
    const auto list = readBinaryPropertyList(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                             TreeBudget::largest);
    if (!list) {
        const auto error = list.error();
        // A list too large to read out is one, as a file too large to read is a file.
        const auto code = error == BinaryPropertyListError::tooLarge ? PropertyListError::Code::cannotRead
                                                                     : PropertyListError::Code::notPropertyList;
        return std::unexpected(
            PropertyListError{code, errorDescription(error) + " " + errorFailureReason(error).value_or("")});
    }
    TreeBudget budget(bytes.size(), TreeBudget::binaryExpansion);
    auto json = jsonFromBinaryValue(*list, budget);
    if (!json) return std::unexpected(budget.error());
    return std::move(*json);
}

std::expected<std::string, PropertyListError> propertyListFromJson(const Json& json)
{
    return Writer().write(json);
}

bool isWritableText(std::string_view text) { return writableText(text); }

std::optional<std::string> unwritableValue(const Json& json)
{
    // Depth-first without recursion: the readers bound the nesting, but not the width.
    std::vector<const Json*> pending{&json};
    while (!pending.empty()) {
        const Json& value = *pending.back();
        pending.pop_back();
        if (value.is_number_float() && !std::isfinite(value.get<double>()))
            return "It holds a number that is not finite.";
        if (value.is_string() && !writableText(value.get_ref<const std::string&>()))
            return "It holds a text that cannot be written: a control character, U+FFFE or U+FFFF.";
        if (value.is_object()) {
            for (const auto& [key, member] : value.items()) {
                if (!writableKey(key))
                    return "It holds a key that cannot be written: a control character, U+FFFE, U+FFFF or bytes "
                           "that are not UTF-8.";
                pending.push_back(&member);
            }
        } else if (value.is_array()) {
            for (const Json& member : value) pending.push_back(&member);
        }
    }
    return std::nullopt;
}

} // namespace corvane
