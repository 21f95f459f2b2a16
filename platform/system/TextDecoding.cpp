#include "platform/system/TextDecoding.h"

#include <QStringConverter>
#include <QStringDecoder>

namespace corvane {
namespace {

qsizetype unitSize(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE: return 2;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return 4;
    default: return 1;
    }
}

// Qt's UTF-32 decoder turns units beyond U+10FFFF, and surrogates, into replacement characters
// without an error: every unit must be a Unicode scalar value.
bool holdsScalarValues(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    const bool bigEndian = encoding == QStringConverter::Utf32BE;
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4) {
        const auto byte = [&](qsizetype index) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + index])); };
        const char32_t unit = bigEndian ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                                        : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
    }
    return true;
}

} // namespace

std::optional<QString> decodeText(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return QString();
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    // Qt's UTF-16 and UTF-32 decoders drop a unit cut short at the end without an error.
    if (bytes.size() % unitSize(encoding) != 0) return std::nullopt;
    if (unitSize(encoding) == 4 && !holdsScalarValues(bytes, encoding)) return std::nullopt;
    // Stateless: a UTF-8 sequence cut short at the end is an error, not kept for more input.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The UTF-16 decoder passes unpaired surrogates through; they are no text either.
    if (decoder.hasError() || !text.isValidUtf16() || text.contains(QChar(u'\0'))) return std::nullopt;
    return text;
}

std::optional<QString> decodeTextOrLatin1(const QByteArray& bytes)
{
    if (auto text = decodeText(bytes)) return text;
    if (bytes.contains('\0')) return std::nullopt;
    return QString::fromLatin1(bytes);
}

} // namespace corvane
