// What the image libraries say about damaged files goes to the log, never to the user's terminal.
#include "tests/corv/CorvTestSupport.h"

#include <QBuffer>

namespace corvane::testing {
namespace {

// A chunk of a PNG file with its checksum.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // PNG stores its numbers most significant byte first, so a 42-byte chunk has the length bytes
    // 00 00 00 2A whatever the byte order of the host.
    auto bigEndian = [](quint32 value) {
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    // This is the CRC-32 that PNG uses: the register starts with all bits set and is inverted when
    // written out below. It covers the type and the data but not the length.
    quint32 crc = 0xffffffffu;
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        // The negated low bit is a mask of all ones or all zeros, so the polynomial is mixed in
        // only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return bigEndian(quint32(data.size())) + type + data + bigEndian(~crc);
}

class CorvLibraryMessages : public CorvTest {
protected:
    static QByteArray wholePng()
    {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(QColor(0x20, 0xc0, 0x40));
        QByteArray png;
        QBuffer buffer(&png);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        return png;
    }

    // The run ended, and standard error holds at most the tool's own line, with nothing of libpng.
    static ::testing::AssertionResult quietAboutLibraries(const CorvResult& result)
    {
        // The exit status is left open on purpose of the check: a run that refuses the picture and
        // one that draws it both pass, as long as the run ended by itself and wrote at most one
        // line.
        const QString text = result.standardError;
        if (result.exited && text.count('\n') <= 1 && !text.contains("libpng", Qt::CaseInsensitive))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (result.exited ? "" : "did not finish; ") << "stderr \""
                                             << result.err() << "\"";
    }
};

TEST_F(CorvLibraryMessages, DamagedPngFilesLeaveOnlyTheToolsOwnLine)
{
    const QByteArray png = wholePng();
    // The header chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum.
    constexpr int headerEnd = 8 + 25; // the signature and the header chunk
    QByteArray badHeaderChecksum = png;
    badHeaderChecksum[headerEnd - 1] = char(badHeaderChecksum[headerEnd - 1] ^ 0x5a);
    QByteArray badDataChecksum = png;
    // IEND carries no data and takes 12 bytes, so the 13th byte from the end is the last checksum
    // byte of the chunk before it.
    badDataChecksum[png.size() - 13] = char(badDataChecksum[png.size() - 13] ^ 0x5a); // the last chunk before IEND
    // The chunk checksums are right and the two leading bytes are a valid zlib header, so the
    // damage shows only when the data is decompressed.
    const QByteArray badData =
        png.left(headerEnd) + pngChunk("IDAT", QByteArray("\x78\x9c", 2) + QByteArray(40, '\xff')) + pngChunk("IEND", {});
    // Twenty bytes take away the whole of IEND, the checksum before it and the last 4 data bytes
    // of that chunk.
    const QByteArray cutShort = png.left(png.size() - 20);
    // The length is given because the text holds zero bytes: the name's terminator and the
    // compression method. The profile chunk has to stand before the image data, hence its place
    // right after the header.
    const QByteArray badProfile =
        png.left(headerEnd) + pngChunk("iCCP", QByteArray("profile\0\0\x78\x9cnot a profile", 24)) + png.mid(headerEnd);
    const QByteArray garbageAfterSignature = pngSignature + QByteArray(200, '\x07');

    const std::pair<const char*, QByteArray> cases[] = {
        {"bad-header-checksum.png", badHeaderChecksum}, {"bad-data-checksum.png", badDataChecksum},
        {"bad-data.png", badData},                       {"cut-short.png", cutShort},
        {"bad-profile.png", badProfile},                 {"garbage.png", garbageAfterSignature},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(quietAboutLibraries(corv({write(name, bytes), "--to-standard-output"})));
    }
}

// A damaged picture in the look is dropped without a word from libpng.
TEST_F(CorvLibraryMessages, DamagedPictureInTheLookLeavesNoLibraryText)
{
    QByteArray damaged = wholePng();
    // Byte 32 is the last byte of the header chunk's checksum, since the signature and that chunk
    // fill bytes 0 to 32.
    damaged[32] = char(damaged[32] ^ 0x5a);
    // Base64 has neither quotes nor backslashes, so the text can go into the JSON string without
    // escaping.
    const QString attributes = QString(R"({"backgroundAttributes":{"type":"image","imageAttributes":{"image":"%1"}}})")
                                   .arg(QString::fromLatin1(damaged.toBase64()));
    const QString file = write("damaged.png", damaged);
    const QString fileAttributes =
        QString(R"({"backgroundAttributes":{"type":"image","imageAttributes":{"image":"file://%1"}}})").arg(file);
    for (const QString& look : {attributes, fileAttributes}) {
        EXPECT_TRUE(quietAboutLibraries(corv({"hello", "--attributes", look, "--to-standard-output"})));
    }
}

} // namespace
} // namespace corvane::testing
