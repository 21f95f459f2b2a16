// Feeds picture bytes, as a preset or a look holds them, through the reader that reads them for a
// preview: a PNG read a row at a time and shrunk as it goes, other formats through Qt's readers.
// The first two bytes are the shown width and height (0 to 255 pixels); the rest is the picture.
#include "platform/graphics/ImageDecoding.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const QSize shown(data[0], data[1]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const auto read = corvane::decodeImageCovering(bytes, shown);
    if (!read) return 0;
    // What is read is a picture, no larger than the one stored, and covers the view where it can.
    const QSize got = read->picture.size();
    if (read->picture.isNull() || got.width() > read->storedSize.width() || got.height() > read->storedSize.height())
        std::abort();
    if (got != corvane::coveringSize(read->storedSize, shown)) std::abort();
    return 0;
}
