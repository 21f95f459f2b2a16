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

} // namespace

std::optional<QString> decodeText(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return QString();
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    // Qt's UTF-16 and UTF-32 decoders drop a unit cut short at the end without an error.
    if (bytes.size() % unitSize(encoding) != 0) return std::nullopt;
    // Stateless: a UTF-8 sequence cut short at the end is an error, not kept for more input.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The UTF-16 decoder passes unpaired surrogates through; they are no text either.
    if (decoder.hasError() || !text.isValidUtf16() || text.contains(QChar(u'\0'))) return std::nullopt;
    return text;
}

} // namespace corvane
