/*
 * Drives AppDelegate::openUrls with corvane: URLs and checks which documents the editor then shows
 * and which errors are logged. A URL carries base64 text or asks for the clipboard's content.
 * ShownContents listens to the editor from before the call and collects the text or image of each
 * document shown, after event loop passes that let late content arrive. The parameterized test
 * runs the table of URLs against a fresh window, and the two tests after it cover a clipboard
 * image and URLs that come before the window.
 */
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace corvane {
namespace {

// The contents of the documents the editor shows from now on. Pasted content becomes a document
// on a later pass of the event loop: wait() lets it arrive.
class ShownContents {
public:
    // Connects only after the wait, so that the window's own first document is not recorded. An
    // editor that is not visible is not waited for.
    explicit ShownContents(MainViewController& editor) : editor_(editor)
    {
        // The first document of a new window is not ours.
        if (editor.isVisible()) testing::waitFor([&] { return editor.document() != nullptr; });
        connection_ = QObject::connect(&editor, &MainViewController::documentShown, [this] { record(); });
    }
    // The lambda holds this and the connection has no context object, so Qt would keep calling it
    // after this object is gone while the editor lives on.
    ~ShownContents() { QObject::disconnect(connection_); }
    void wait() const
    {
        // A fixed number of passes, not a wait for a signal, because many cases expect that no
        // document is shown.
        for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
    }

    QStringList texts;
    QList<QImage> images;

private:
    void record()
    {
        const SnapshotContent content = editor_.document()->resolvedContent();
        if (const auto* text = std::get_if<QString>(&content)) texts.append(*text);
        if (const auto* image = std::get_if<QImage>(&content)) images.append(*image);
    }

    MainViewController& editor_;
    QMetaObject::Connection connection_;
};

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QUrl textUrl(const QString& text)
{
    // Percent-encoding covers the "+", "/" and "=" of base64 too: ">>>" becomes "Pj4+" and then
    // "Pj4%2B".
    return QUrl("corvane:?text=" + QString::fromLatin1(QUrl::toPercentEncoding(base64(text.toUtf8()))));
}

// One row of the table. Empty expectedTexts means that no document may be shown, and a null
// loggedError that no error may be logged.
struct UrlCase {
    const char* name;
    QList<QUrl> urls;
    QStringList expectedTexts;
    const char* loggedError = nullptr; // what a text that does not decode logs
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages.
void PrintTo(const UrlCase& urlCase, std::ostream* out)
{
    *out << urlCase.name;
}

// Encodes with "+", "/" and padding.
const QString unicodeText = QStringLiteral("Grüße ✓ >>> ~~~ ?>");

// Only the first item of the first URL counts, and its name must match in case. A bad text is
// logged and does not fall back to a later pasteboard item, while a URL without a usable request
// is ignored silently.
std::vector<UrlCase> urlCases()
{
    // The text without padding has seven characters, not a multiple of four. The explicit length
    // of 4 keeps the trailing zero byte in the QByteArray, and the byte c3 opens a two-byte UTF-8
    // sequence that never ends.
    return {
        {"valid text", {textUrl("Hello, Corvane")}, {"Hello, Corvane"}},
        {"text with plus, slash and padding", {textUrl(unicodeText)}, {unicodeText}},
        {"plus and padding left unescaped",
         {QUrl("corvane:?text=" + base64(unicodeText.toUtf8()))},
         {unicodeText}},
        {"text with line breaks", {textUrl("one\ntwo\n")}, {"one\ntwo\n"}},
        {"empty text", {QUrl("corvane:?text=")}, {""}},
        {"second item ignored", {QUrl(textUrl("first").toString() + "&pasteboard=general")}, {"first"}},
        {"pasteboard second is not read", {QUrl("corvane:?text=!!!!&pasteboard=general")}, {}, "not base64"},
        {"invalid base64", {QUrl("corvane:?text=SGVsbG8*")}, {}, "not base64"},
        {"base64 without padding", {QUrl("corvane:?text=SGVsbG8")}, {}, "not base64"},
        {"base64 with a line break", {QUrl("corvane:?text=SGVs%0AbG8h")}, {}, "not base64"},
        {"base64 with a space", {QUrl("corvane:?text=SGVs%20bG8h")}, {}, "not base64"},
        {"not UTF-8", {QUrl("corvane:?text=" + base64(QByteArray("\xff\xfe\x41\x00", 4)))}, {}, "not UTF-8"},
        {"truncated UTF-8", {QUrl("corvane:?text=" + base64(QByteArray("caf\xc3", 4)))}, {}, "not UTF-8"},
        {"several URLs: the first counts", {textUrl("first"), textUrl("second")}, {"first"}},
        {"several URLs: a first without request", {QUrl("corvane:"), textUrl("second")}, {}},
        {"no query", {QUrl("corvane:")}, {}},
        {"empty query", {QUrl("corvane:?")}, {}},
        {"other name", {QUrl("corvane:?title=" + base64("x"))}, {}},
        {"name in other capitals", {QUrl("corvane:?Text=" + base64("x"))}, {}},
        {"text without value", {QUrl("corvane:?text")}, {}},
        {"pasteboard without value", {QUrl("corvane:?pasteboard")}, {}},
        {"pasteboard", {QUrl("corvane:?pasteboard=general")}, {"from the clipboard"}},
        {"pasteboard of any name", {QUrl("corvane:?pasteboard=com.example.private")}, {"from the clipboard"}},
        {"no URL", {}, {}},
    };
}

class AppUrlTest : public ::testing::TestWithParam<UrlCase> {
protected:
    // Every case starts with text on the clipboard, so one that reads it without being asked shows
    // an extra text and fails. The window must be up before openUrls is called.
    void SetUp() override
    {
        QGuiApplication::clipboard()->setText("from the clipboard");
        delegate.showMainWindow();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    MainViewController& editor() const { return *delegate.mainWindowController()->mainViewController(); }

    AppDelegate delegate;
};

TEST_P(AppUrlTest, OpensWhatTheFirstUrlAsksFor)
{
    ShownContents shown(editor());
    const testing::CapturedLog log(wren::LogLevel::error);
    delegate.openUrls(GetParam().urls);
    shown.wait();

    EXPECT_EQ(shown.texts, GetParam().expectedTexts);
    EXPECT_TRUE(shown.images.isEmpty());
    if (GetParam().loggedError) {
        // ASSERT, since front() below needs an element.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.errors().front().starts_with("application(_:open:):")) << log.errors().front();
        EXPECT_NE(log.errors().front().find(GetParam().loggedError), std::string::npos) << log.errors().front();
    } else {
        // The message is evaluated only on failure, when there is an error for front() to return.
        EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    }
}

std::string caseName(const ::testing::TestParamInfo<UrlCase>& info)
{
    std::string name;
    // Test names may hold only letters, digits and underscores, so "no URL" becomes "no_URL". Rows
    // must still differ after this, as GoogleTest rejects duplicate names. The cast keeps
    // std::isalnum defined for negative chars.
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Urls, AppUrlTest, ::testing::ValuesIn(urlCases()), caseName);

TEST(AppUrlTests, PasteboardTakesAnImageFromTheClipboard)
{
    // Unequal sides let the size check tell this image from one with its sides swapped.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    AppDelegate delegate;
    delegate.showMainWindow();

    ShownContents shown(*delegate.mainWindowController()->mainViewController());
    delegate.openUrls({QUrl("corvane:?pasteboard=general")});
    shown.wait();

    ASSERT_EQ(shown.images.size(), 1);
    EXPECT_EQ(shown.images.first().size(), QSize(4, 3));
    EXPECT_TRUE(shown.texts.isEmpty());
    QGuiApplication::clipboard()->clear();
}

TEST(AppUrlTests, UrlsBeforeTheMainWindowAreDropped)
{
    AppDelegate delegate;

    // No main window exists yet to take the text, and it must not turn up later once the window is
    // shown and events run.
    delegate.openUrls({textUrl("too early")});
    delegate.showMainWindow();
    ShownContents shown(*delegate.mainWindowController()->mainViewController());
    shown.wait();

    EXPECT_TRUE(shown.texts.isEmpty());
}

} // namespace
} // namespace corvane
