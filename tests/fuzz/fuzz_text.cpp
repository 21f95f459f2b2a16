// Bytes of files, URLs and the clipboard read as text, strictly and with the Latin-1 fallback.
// The strict reading is checked against a plain model of the rules: a byte-order mark chooses
// UTF-8, UTF-16 or UTF-32 of either byte order, else the bytes are UTF-8; a unit cut short, an
// ill-formed sequence (overlong, surrogate, beyond U+10FFFF, unpaired surrogate) or a NUL
// character means no text.
#include "platform/system/TextDecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace {

using Bytes = std::span<const std::uint8_t>;

bool isScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Appends a code point that is not NUL; false for NUL.
bool append(QString& text, char32_t c)
{
    if (c == 0) return false;
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(static_cast<char16_t>(c));
    }
    return true;
}

std::optional<QString> modelUtf8(Bytes bytes)
{
    QString text;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint8_t lead = bytes[at];
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                            : 0;
        if (length == 0 || at + length > bytes.size()) return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            if ((bytes[at + i] & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (bytes[at + i] & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || !isScalarValue(c) || !append(text, c)) return std::nullopt;
        at += length;
    }
    return text;
}

std::optional<QString> modelUtf16(Bytes bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [&](std::size_t index) -> char32_t {
        const std::uint8_t first = bytes[2 * index], second = bytes[2 * index + 1];
        return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    };
    QString text;
    for (std::size_t at = 0; at < bytes.size() / 2; ++at) {
        char32_t c = unit(at);
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at + 1 == bytes.size() / 2) return std::nullopt;
            const char32_t low = unit(++at);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        if (!append(text, c)) return std::nullopt;
    }
    return text;
}

std::optional<QString> modelUtf32(Bytes bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0) return std::nullopt;
    QString text;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        const char32_t c = bigEndian ? char32_t(bytes[at]) << 24 | char32_t(bytes[at + 1]) << 16 | char32_t(bytes[at + 2]) << 8 | bytes[at + 3]
                                     : char32_t(bytes[at + 3]) << 24 | char32_t(bytes[at + 2]) << 16 | char32_t(bytes[at + 1]) << 8 | bytes[at];
        if (!isScalarValue(c) || !append(text, c)) return std::nullopt;
    }
    return text;
}

std::optional<QString> modelText(Bytes bytes)
{
    const auto startsWith = [&](std::string_view mark) {
        return bytes.size() >= mark.size() && std::memcmp(bytes.data(), mark.data(), mark.size()) == 0;
    };
    using namespace std::string_view_literals;
    if (startsWith("\x00\x00\xFE\xFF"sv)) return modelUtf32(bytes.subspan(4), true);
    if (startsWith("\xFF\xFE\x00\x00"sv)) return modelUtf32(bytes.subspan(4), false);
    if (startsWith("\xEF\xBB\xBF"sv)) return modelUtf8(bytes.subspan(3));
    if (startsWith("\xFE\xFF"sv)) return modelUtf16(bytes.subspan(2), true);
    if (startsWith("\xFF\xFE"sv)) return modelUtf16(bytes.subspan(2), false);
    return modelUtf8(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto text = corvane::decodeText(bytes);
    if (text != modelText(Bytes(data, size))) std::abort();
    const auto lenient = corvane::decodeTextOrLatin1(bytes);
    // The Latin-1 reading takes over exactly where the strict one gives up on bytes without a NUL,
    // and keeps every byte as one character.
    if (text ? lenient != text : lenient.has_value() == bytes.contains('\0')) std::abort();
    if (!text && lenient && lenient->toLatin1() != bytes) std::abort();
    return 0;
}
