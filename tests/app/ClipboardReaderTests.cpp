// What a paste asks another program's clipboard for, and what it makes of the answer.
#include "Corvane/services/ClipboardReader.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kinds = ClipboardReader::Kinds;
using Types = std::vector<std::string>;

// typesToRead is tried on plain lists, with no clipboard or other program involved. Comparing
// vectors checks order and length too, so asking for one type too many fails a row just as a
// missing one does.
TEST(ClipboardReaderTests, AsksForTheFileListThenTextElseOnePicture)
{
    // The readable pictures are passed in, so the outcome does not hang on the image plugins of
    // the machine. image/x-weird is not among them, so no row expects it to be asked for.
    const QList<QByteArray> readable{"image/png", "image/jpeg", "image/gif"};
    const struct {
        const char* name;
        Types offered;
        Kinds kinds;
        Types asked;
    } cases[] = {
        {"nothing offered", {}, Kinds::filesTextOrPicture, {}},
        {"a browser's copied picture", {"text/html", "image/png", "image/jpeg"}, Kinds::filesTextOrPicture, {"image/png"}},
        {"a picture of another readable type", {"image/x-weird", "image/jpeg"}, Kinds::filesTextOrPicture, {"image/jpeg"}},
        {"a picture nothing reads", {"image/x-weird"}, Kinds::filesTextOrPicture, {}},
        {"text beside a picture: the text only", {"image/png", "STRING", "UTF8_STRING"}, Kinds::filesTextOrPicture,
         {"UTF8_STRING"}},
        {"UTF-8 named as a MIME type first", {"STRING", "text/plain", "text/plain;charset=utf-8"}, Kinds::filesTextOrPicture,
         {"text/plain;charset=utf-8"}},
        {"Latin-1 text only", {"STRING"}, Kinds::filesTextOrPicture, {"STRING"}},
        {"copied files", {"x-special/gnome-copied-files", "text/uri-list", "UTF8_STRING"}, Kinds::filesTextOrPicture,
         {"text/uri-list", "UTF8_STRING"}},
        {"an image well skips text", {"UTF8_STRING", "image/png"}, Kinds::filesOrPicture, {"image/png"}},
        {"an image well takes files", {"text/uri-list", "UTF8_STRING"}, Kinds::filesOrPicture, {"text/uri-list"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ClipboardReader::typesToRead(testCase.offered, testCase.kinds, readable), testCase.asked);
    }
}

TEST(ClipboardReaderTests, TheAnswerBecomesWhatAPasteReads)
{
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    // %FF is one byte that is not valid UTF-8, so a file name carrying it survives only if the
    // URL's bytes are kept as they came. The line ends in CRLF, which must not become part of the
    // path.
    const auto content = ClipboardReader::contentOf({{"text/uri-list", "file:///tmp/a%FF.png\r\n"},
                                                     {"UTF8_STRING", QString("Grüße").toUtf8()},
                                                     {"image/png", png}});
    const auto mime = ClipboardReader::mimeDataOf(content);
    // An assertion, since front() on an empty list is undefined.
    ASSERT_EQ(mime->urls().size(), 1);
    EXPECT_EQ(mime->urls().front().path(QUrl::FullyEncoded), "/tmp/a%FF.png");
    EXPECT_EQ(mime->text(), "Grüße");
    const QImage read = qvariant_cast<QImage>(mime->imageData());
    EXPECT_EQ(read.size(), QSize(6, 4));
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(read.pixelColor(2, 2), QColor(Qt::red));

    // STRING is Latin-1; UTF-8 that is not valid gives no text; bytes that are no picture, none.
    EXPECT_EQ(ClipboardReader::contentOf({{"STRING", "Gr\xfc\xdf" "e"}}).text, QString("Grüße"));
    // 0xfc cannot begin a UTF-8 sequence, so there is no text at all, which differs from an empty
    // one. The literal is split because the hex escape would otherwise take the e as a further
    // digit.
    EXPECT_EQ(ClipboardReader::contentOf({{"UTF8_STRING", "Gr\xfc\xdf" "e"}}).text, std::nullopt);
    EXPECT_TRUE(ClipboardReader::contentOf({{"image/png", "not a picture"}}).picture.isNull());
    // Nothing read: a paste finds nothing, and makes nothing.
    const auto empty = ClipboardReader::mimeDataOf({});
    EXPECT_TRUE(empty->formats().isEmpty());
}

} // namespace
} // namespace corvane
