// Bytes of files, URLs and the clipboard read as text.
#include "platform/system/TextDecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto text = corvane::decodeText(bytes);
    if (!text) return 0;
    // Text never carries a NUL, and text read without a byte-order mark is the bytes themselves.
    if (text->contains(QChar(u'\0'))) std::abort();
    const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
                        || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
    if (!marked && text->toUtf8() != bytes) std::abort();
    return 0;
}
