#include "CorvaneCore/snapshot/HtmlEntities.h"

#include "CorvaneCore/snapshot/HtmlEntityTable.h"

#include <QHash>
#include <QRegularExpression>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

const QHash<QString, char32_t>& namedReferences()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> references;
        references.reserve(static_cast<qsizetype>(htmlNamedEntities.size()));
        for (const auto& entity : htmlNamedEntities)
            references.insert(QString::fromLatin1(entity.reference.data(),
                                                  static_cast<qsizetype>(entity.reference.size())),
                              entity.codePoint);
        return references;
    }();
    return table;
}

// The code point of a numeric reference's digits, when it is a Unicode scalar value.
std::optional<char32_t> scalarValue(const QString& digits, int base)
{
    const std::string text = digits.toStdString();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(number);
}

std::optional<char32_t> replacement(const QRegularExpressionMatch& match)
{
    if (match.hasCaptured(u"name")) {
        const auto found = namedReferences().constFind(match.captured(u"name"));
        if (found == namedReferences().constEnd()) return std::nullopt;
        return *found;
    }
    if (match.hasCaptured(u"dec")) return scalarValue(match.captured(u"dec"), 10);
    if (match.hasCaptured(u"hexa")) return scalarValue(match.captured(u"hexa"), 16);
    return std::nullopt;
}

} // namespace

QString decodingHtmlEntities(const QString& text)
{
    if (!text.contains(u'&')) return text;
    // Unicode properties give \w its Unicode meaning, as the reference syntax of the answer has.
    // Compiled once: it runs on every text run of a highlighted answer that holds a reference.
    static const QRegularExpression pattern(
        QStringLiteral("(?<name>&\\w+;)|&#(?<dec>\\d+);|&#x(?<hexa>[[:xdigit:]]+);"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.isValid()) return text;

    std::vector<QRegularExpressionMatch> matches;
    for (auto iterator = pattern.globalMatch(text); iterator.hasNext();) matches.push_back(iterator.next());

    // From the last to the first, so that the offsets of earlier matches stay valid.
    QString decoded = text;
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        const auto codePoint = replacement(*match);
        if (!codePoint) continue;
        const char32_t character[] = {*codePoint};
        decoded.replace(match->capturedStart(), match->capturedLength(), QString::fromUcs4(character, 1));
    }
    return decoded;
}

} // namespace corvane
