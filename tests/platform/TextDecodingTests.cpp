/*
 * Runs two decoders over tables of byte strings, each row giving the expected text or nullopt for
 * a refusal. decodeText accepts UTF-8, and UTF-16 and UTF-32 behind a byte order mark, and drops
 * the mark. decodeTextOrLatin1 keeps that reading where it succeeds and otherwise takes the bytes
 * as Latin-1, unless one is NUL. Cut-short sequences stand in both tables, to show what the
 * fallback changes.
 */
#include "platform/system/TextDecoding.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Takes the zero bytes of UTF-16 and UTF-32 as they are, where a QByteArray made from a plain
// literal would end at the first one.
QByteArray bytesOf(std::initializer_list<unsigned char> values)
{
    QByteArray bytes;
    for (const unsigned char value : values) bytes.append(static_cast<char>(value));
    return bytes;
}

TEST(TextDecoding, DecodesTextAndRefusesBinary)
{
    const QString accented = QString::fromUtf8("h\u00e9\u20ac"); // h, e acute, euro sign
    // A null QString here is an expected empty text, not a refusal. The UTF-32 little-endian mark
    // ff fe 00 00 begins with the UTF-16 one, ff fe, so the longer has to win: read as UTF-16,
    // that row would start with a NUL character and be refused.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", "let x = 1\n", QString("let x = 1\n")},
        {"utf-8", QByteArray("h\xc3\xa9\xe2\x82\xac"), accented},
        {"utf-8 with mark", QByteArray("\xef\xbb\xbfh\xc3\xa9\xe2\x82\xac"), accented},
        {"only a mark", QByteArray("\xef\xbb\xbf"), QString()},
        {"utf-16 le", bytesOf({0xff, 0xfe, 'h', 0, 0xe9, 0, 0xac, 0x20}), accented},
        {"utf-16 be", bytesOf({0xfe, 0xff, 0, 'h', 0, 0xe9, 0x20, 0xac}), accented},
        {"utf-32 le", bytesOf({0xff, 0xfe, 0, 0, 'h', 0, 0, 0, 0xe9, 0, 0, 0, 0xac, 0x20, 0, 0}), accented},
        {"utf-32 be", bytesOf({0, 0, 0xfe, 0xff, 0, 0, 0, 'h', 0, 0, 0, 0xe9, 0, 0, 0x20, 0xac}), accented},
        {"latin-1 is not utf-8", QByteArray("h\xe9"), std::nullopt},
        {"overlong encoding", QByteArray("\xc0\xaf"), std::nullopt},
        {"sequence cut short", QByteArray("h\xe2\x82"), std::nullopt},
        {"nul byte", QByteArray("a\0b", 3), std::nullopt},
        {"png signature", QByteArray("\x89PNG\r\n\x1a\n"), std::nullopt},
        {"utf-16 cut short", bytesOf({0xff, 0xfe, 'h', 0, 'i'}), std::nullopt},
        {"utf-32 cut short", bytesOf({0, 0, 0xfe, 0xff, 0, 0, 0, 0x68, 0, 0}), std::nullopt},
        {"utf-16 lone surrogate", bytesOf({0xfe, 0xff, 0xd8, 0x00, 0, 'h'}), std::nullopt},
        {"utf-32 beyond unicode", bytesOf({0, 0, 0xfe, 0xff, 0, 0x11, 0, 0}), std::nullopt},
        {"utf-32 far beyond unicode", bytesOf({0, 0, 0xfe, 0xff, 0, 0, 0, 'h', 0x40, 0x01, 0x63, 0xf6}), std::nullopt},
        {"utf-32 surrogate", bytesOf({0xff, 0xfe, 0, 0, 0, 0xd8, 0, 0}), std::nullopt},
        {"utf-16 nul", bytesOf({0xff, 0xfe, 'h', 0, 0, 0}), std::nullopt},
    };
    for (const auto& [name, bytes, text] : cases) {
        const auto decoded = decodeText(bytes);
        // Ends the test on a mismatch, before an empty optional could be dereferenced below.
        ASSERT_EQ(decoded.has_value(), text.has_value()) << name;
        if (text) {
            EXPECT_EQ(*decoded, *text) << name;
        }
    }
}

// Text of the strict reading stays as it is; other bytes without a NUL byte are Latin-1.
TEST(TextDecoding, FallsBackToLatin1ForBytesWithoutNul)
{
    // The strict reading goes first: marked UTF-16 holds zero bytes and still decodes, but cut
    // short it falls to the Latin-1 rule, where its zero byte refuses it. The bytes h e2 82 become
    // three characters, one for each byte.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"utf-8", QByteArray("h\xc3\xa9"), QString::fromUtf8("h\u00e9")},
        {"utf-16 with mark", bytesOf({0xff, 0xfe, 'h', 0, 0xe9, 0}), QString::fromUtf8("h\u00e9")},
        {"latin-1", QByteArray("caf\xe9 cr\xe8me\n"), QString::fromUtf8("caf\u00e9 cr\u00e8me\n")},
        {"utf-8 cut short", QByteArray("h\xe2\x82"), QString::fromUtf8("h\u00e2\u0082")},
        {"nul byte", QByteArray("caf\xe9\0", 5), std::nullopt},
        {"utf-16 cut short", bytesOf({0xff, 0xfe, 'h', 0, 'i'}), std::nullopt},
        {"png header", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), std::nullopt},
    };
    for (const auto& [name, bytes, text] : cases) {
        const auto decoded = decodeTextOrLatin1(bytes);
        ASSERT_EQ(decoded.has_value(), text.has_value()) << name;
        if (text) {
            EXPECT_EQ(*decoded, *text) << name;
        }
    }
}

} // namespace
} // namespace corvane
