#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane {

// The text held by the bytes of a file or resource, or none when they are not text. A byte-order
// mark decides the encoding (UTF-8, UTF-16 or UTF-32 of either byte order) and is not part of the
// text; without one the bytes must be valid UTF-8. Text never holds a NUL character, which marks
// binary data. Empty bytes are an empty text.
std::optional<QString> decodeText(const QByteArray& bytes);

// The text of the bytes as decodeText reads it, else, for bytes without a NUL byte, their Latin-1
// reading (one character per byte): an 8-bit file of an older editor is still text. None for
// bytes that hold a NUL byte and are no text of decodeText's encodings.
std::optional<QString> decodeTextOrLatin1(const QByteArray& bytes);

} // namespace corvane
