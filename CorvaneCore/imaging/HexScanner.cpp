/*
 * Reads hexadecimal numbers from text and tidies colour text beforehand. bareHexText strips the
 * decoration, and scanHex stops quietly at the first character that is no digit, so neither
 * reports bad input.
 */
#include "CorvaneCore/imaging/HexScanner.h"

namespace corvane {
namespace {

int hexDigitValue(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9') return code - u'0';
    if (code >= u'A' && code <= u'F') return code - u'A' + 10;
    if (code >= u'a' && code <= u'f') return code - u'a' + 10;
    return -1;
}

} // namespace

std::uint32_t scanHex(const QString& text)
{
    qsizetype index = 0;
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'X' || text[1] == u'x')) index = 2;
    std::uint32_t number = 0;
    for (; index < text.size(); ++index) {
        const int digit = hexDigitValue(text[index]);
        if (digit < 0) break;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1 · 16 + 15 = 31, and
        // "12G4" stops at 18.
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

QString bareHexText(std::string_view text)
{
    // Trimming comes first so that a "#" after leading white space is still found at the start.
    QString hex = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toUpper();
    if (hex.startsWith(u'#')) hex.remove(0, 1);
    return hex;
}

} // namespace corvane
