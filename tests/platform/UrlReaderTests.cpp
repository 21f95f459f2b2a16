/*
 * Checks which URLs readUrl accepts and what it gives back, using real files in a temporary folder
 * and a loopback HTTP server run by the test itself. A read ends in either the bytes or a
 * UrlReadError, and the tests compare one or the other. Responses and redirects are registered
 * with the server before the read that asks for them, and the port is checked first because the
 * server's URLs are built on it. Small helpers set a single limit, write a file or prepare a
 * response.
 */
#include "platform/system/UrlReader.h"

#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::CannedResponse;
using testing::LoopbackHttpServer;

QUrl urlOf(const std::string& text)
{
    return QUrl(QString::fromStdString(text));
}

// The default size limit comes from a default-made UrlReadOptions, so a test that only sets a
// timeout keeps the limit that ordinary callers get.
UrlReadOptions options(std::chrono::milliseconds timeout, qint64 maximumBytes = UrlReadOptions().maximumBytes)
{
    UrlReadOptions options;
    options.timeout = timeout;
    options.maximumBytes = maximumBytes;
    return options;
}

// The counterpart for size: the timeout stays at its default while the byte limit changes.
UrlReadOptions limitedTo(qint64 maximumBytes)
{
    return options(UrlReadOptions().timeout, maximumBytes);
}

// A file of that name in the folder, holding the bytes.
QString writtenFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    // The QFile closes when it goes out of scope, so the bytes are written out before the caller
    // gets to use the path.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// Without an announced length the size limit can't be checked up front; the bytes have to be
// counted as they arrive.
CannedResponse unannouncedBody(std::string body)
{
    CannedResponse response;
    response.body = std::move(body);
    response.announceLength = false;
    return response;
}

// ---- which URLs are read at all ----

TEST(UrlReader, ReadsOnlyLocalFilesAndHttp)
{
    // A file URL may name no host or localhost, but no other host. The upper-case entries show
    // that the case of the scheme doesn't matter.
    const struct {
        const char* url;
        bool readable;
    } cases[] = {
        {"file:///tmp/a.txt", true},
        {"file://localhost/tmp/a.txt", true},
        {"FILE:///tmp/a.txt", true},
        {"http://example.com/a", true},
        {"https://example.com/a", true},
        {"HTTPS://example.com/a", true},
        {"file://remote/tmp/a.txt", false},
        {"ftp://example.com/a", false},
        {"gopher://example.com/a", false},
        {"data:text/plain,hello", false},
        {"http:/a", false}, // no host
        {"/tmp/a.txt", false},
        {"", false},
    };
    for (const auto& [url, readable] : cases) EXPECT_EQ(isReadableUrl(QUrl(url)), readable) << url;
}

// Anything but a local file and http(s) is refused before any connection is made.
TEST(UrlReader, OtherSchemesAreNeverOpened)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/ok", 200, "fine");
    // These URLs carry the server's own port, so a scheme that was opened by mistake would reach
    // this server and show up in its connection count.
    const std::string authority = "127.0.0.1:" + std::to_string(server.port());
    const std::string urls[] = {"ftp://" + authority + "/ok",    "gopher://" + authority + "/ok",
                                "file://" + authority + "/ok",   "file://remote/etc/hostname",
                                "data:text/plain,hello",         "telnet://" + authority + "/",
                                "dict://" + authority + "/"};
    for (const auto& url : urls)
        EXPECT_EQ(readUrl(urlOf(url)).error(), UrlReadError::unsupportedScheme) << url;
    // The server answers connections in order: after this request it has seen every earlier one.
    EXPECT_EQ(readUrl(urlOf(server.url("/ok"))).value(), "fine");
    // The one connection belongs to the /ok request just made; the seven refused URLs must have
    // added none.
    EXPECT_EQ(server.connectionCount(), 1);
}

// ---- file: ----

TEST(UrlReader, ReadsRegularFilesOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = writtenFile(folder, "some text.txt", "hello\n");
    const QString fifo = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    EXPECT_EQ(readUrl(QUrl::fromLocalFile(path)).value(), "hello\n");
    // The path is percent-encoded because the file name has a space: "some text.txt" has to appear
    // as "some%20text.txt" in the URL text.
    EXPECT_EQ(readUrl(urlOf("file://localhost" + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toStdString()))
                  .value(),
              "hello\n");
    EXPECT_EQ(readUrl(QUrl::fromLocalFile(folder.filePath("missing.txt"))).error(), UrlReadError::notFound);
    // A path that goes on below a regular file names nothing, so it counts as not found, just like
    // a missing file.
    EXPECT_EQ(readUrl(QUrl::fromLocalFile(path + "/below")).error(), UrlReadError::notFound);
    // The folder exists, so the error is about its kind and not about its absence.
    EXPECT_EQ(readUrl(QUrl::fromLocalFile(folder.path())).error(), UrlReadError::unreadable);
    // A pipe without a writer would block an ordinary open or read.
    EXPECT_EQ(readUrl(QUrl::fromLocalFile(fifo)).error(), UrlReadError::unreadable);
    // This device delivers bytes without end. The expected error is unreadable and not tooLarge:
    // it is refused for what it is, not after reading up to the limit.
    EXPECT_EQ(readUrl(QUrl("file:///dev/zero")).error(), UrlReadError::unreadable);
    // A NUL in the path must not cut it short to name the file above.
    EXPECT_EQ(readUrl(urlOf(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString() + "%00.png")).error(),
              UrlReadError::notFound);

    // "hello\n" is 6 bytes long. A limit of 5 gives an error rather than the first 5 bytes, and a
    // limit of 6 lets the whole file through, so the limit is inclusive.
    EXPECT_EQ(readUrl(QUrl::fromLocalFile(path), limitedTo(5)).error(), UrlReadError::tooLarge);
    EXPECT_EQ(readUrl(QUrl::fromLocalFile(path), limitedTo(6)).value(), "hello\n");
}

// ---- http: ----

TEST(UrlReader, ReadsHttpResourcesAndFollowsRedirectsToHttp)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/text", 200, "the body");
    server.serve("/empty", 200, "");
    server.redirect("/moved", "/text");
    // Reading this one takes two hops: /moved-absolute leads to /moved by a full URL, and /moved
    // leads to /text by a bare path.
    server.redirect("/moved-absolute", server.url("/moved"), 301);

    EXPECT_EQ(readUrl(urlOf(server.url("/text"))).value(), "the body");
    // The fragment must stay out of the request, as the server only knows the path /text.
    EXPECT_EQ(readUrl(urlOf(server.url("/text#fragment"))).value(), "the body");
    // An empty body is a successful read with no bytes, not a failure.
    EXPECT_EQ(readUrl(urlOf(server.url("/empty"))).value(), "");
    EXPECT_EQ(readUrl(urlOf(server.url("/moved-absolute"))).value(), "the body");
    EXPECT_EQ(server.requestedPaths().back(), "/text");
}

TEST(UrlReader, HttpFailures)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString localPath = writtenFile(folder, "secret.txt", "local secret");

    server.serve("/gone", 404, "missing");
    server.serve("/broken", 500, "broken");
    // The target really exists and holds text, so following the redirect would succeed with "local
    // secret" instead of giving the expected error.
    server.redirect("/to-file", QUrl::fromLocalFile(localPath).toString().toStdString());
    server.redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x");
    server.redirect("/loop", "/loop");
    server.serve("/nowhere", 302, ""); // a redirect without a target
    const std::string big(64 * 1024, 'x');
    server.serve("/big", 200, big);
    server.serve("/big-unannounced", unannouncedBody(big));

    const struct {
        std::string url;
        UrlReadError error;
    } cases[] = {
        {server.url("/gone"), UrlReadError::httpStatus},
        {server.url("/broken"), UrlReadError::httpStatus},
        {server.url("/unknown"), UrlReadError::httpStatus},
        {server.url("/loop"), UrlReadError::httpStatus},
        {server.url("/nowhere"), UrlReadError::httpStatus},
        {server.url("/to-file"), UrlReadError::unsupportedScheme},
        {server.url("/to-ftp"), UrlReadError::unsupportedScheme},
        {server.url("/big"), UrlReadError::tooLarge},
        {server.url("/big-unannounced"), UrlReadError::tooLarge},
        {"http://127.0.0.1:" + std::to_string(testing::closedLoopbackPort()) + "/", UrlReadError::connectionFailed},
    };
    for (const auto& [url, error] : cases) {
        // The limit of 1000 bytes is far below the 65536 of the big bodies but above the short
        // error texts, so /gone and /broken fail for their status and not for their size.
        const auto result = readUrl(urlOf(url), options(5s, 1000));
        ASSERT_FALSE(result.has_value()) << url;
        EXPECT_EQ(result.error(), error) << url;
    }
    // Exactly at the limit is still fine.
    EXPECT_EQ(readUrl(urlOf(server.url("/big-unannounced")), limitedTo(64 * 1024)).value().size(), 64 * 1024);
    EXPECT_EQ(readUrl(urlOf(server.url("/big")), limitedTo(64 * 1024)).value().size(), 64 * 1024);
}

TEST(UrlReader, ServerThatNeverAnswersTimesOut)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    CannedResponse silent;
    silent.neverAnswer = true;
    server.serve("/silent", silent);
    CannedResponse slow;
    slow.body = "late";
    // The answer comes after 3 s, later than both the 300 ms timeout and the 2 s bound below, so a
    // read that waited for it would fail the test.
    slow.delay = 3s;
    server.serve("/slow", slow);

    for (const char* path : {"/silent", "/slow"}) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = readUrl(urlOf(server.url(path)), options(300ms));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(result.has_value()) << path;
        EXPECT_EQ(result.error(), UrlReadError::timedOut) << path;
        // The lower bound shows that the read did wait and did not fail at once for another
        // reason; 50 ms of slack allow for an early timer.
        EXPECT_GE(elapsed, 250ms) << path;
        EXPECT_LT(elapsed, 2s) << path;
    }
}

TEST(UrlReader, ReadsFromManyThreadsAtOnce)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/text", 200, "the body");
    std::atomic<int> successes{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < 8; ++index)
        threads.emplace_back([&] {
            // value_or turns a failed read into an empty array, which simply isn't counted. An
            // exception leaving the thread's function would end the whole test program.
            if (readUrl(urlOf(server.url("/text"))).value_or(QByteArray()) == "the body") ++successes;
        });
    // The threads use the server and the counter by reference, so they must be joined before the
    // count is read and before either goes out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(successes.load(), 8);
}

} // namespace
} // namespace corvane
