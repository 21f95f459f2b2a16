#include "CorvaneCore/snapshot/HtmlEntities.h"

#include "CorvaneCore/snapshot/HtmlEntityTable.h"

#include <QHash>
#include <QStringView>

#include <optional>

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

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

int digitValue(QChar c, int base)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (base == 16 && c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

struct Reference {
    qsizetype length = 0; // "&" and ";" included
    char32_t codePoint = 0;
};

// The digits at `start` up to a ";", when they give a Unicode scalar value.
std::optional<Reference> numericReference(QStringView text, qsizetype start, int base)
{
    char32_t value = 0;
    qsizetype at = start;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at], base);
        if (digit < 0) break;
        // Past U+10FFFF it can only grow: keep reading the digits, but stop counting.
        if (value <= 0x10FFFF) value = value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
    }
    if (at == start || at == text.size() || text[at] != u';') return std::nullopt;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return Reference{at + 1, value};
}

// The reference that starts with the "&" at index 0 of `text`, when it is one that is replaced.
// Every named reference of the table is ASCII letters and digits, so a name with anything else
// in it is left as it stands.
std::optional<Reference> referenceAt(QStringView text)
{
    if (text.size() > 2 && text[1] == u'#') {
        if (text[2] == u'x') return numericReference(text, 3, 16);
        return numericReference(text, 2, 10);
    }
    qsizetype end = 1;
    while (end < text.size() && isAsciiAlphanumeric(text[end])) ++end;
    if (end == 1 || end == text.size() || text[end] != u';') return std::nullopt;
    const auto found = namedReferences().constFind(text.first(end + 1).toString());
    if (found == namedReferences().constEnd()) return std::nullopt;
    return Reference{end + 1, *found};
}

// Not through QString::fromUcs4, which takes U+FEFF at the start for a byte-order mark and
// drops it.
void appendCodePoint(QString& text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text += QChar(QChar::highSurrogate(codePoint));
        text += QChar(QChar::lowSurrogate(codePoint));
    } else {
        text += QChar(static_cast<char16_t>(codePoint));
    }
}

} // namespace

QString decodingHtmlEntities(const QString& text)
{
    qsizetype ampersand = text.indexOf(u'&');
    if (ampersand < 0) return text;
    // One pass, copying the text between the references that are replaced.
    QString decoded;
    decoded.reserve(text.size());
    qsizetype copied = 0;
    for (; ampersand >= 0; ampersand = text.indexOf(u'&', ampersand + 1)) {
        const auto reference = referenceAt(QStringView(text).sliced(ampersand));
        if (!reference) continue;
        decoded += QStringView(text).sliced(copied, ampersand - copied);
        appendCodePoint(decoded, reference->codePoint);
        copied = ampersand + reference->length;
        ampersand = copied - 1;
    }
    decoded += QStringView(text).sliced(copied);
    return decoded;
}

} // namespace corvane
