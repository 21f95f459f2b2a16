// Where the content of a snapshot comes from: an image file, a text file, a web address, or the
// argument's own text.
#include "tests/corv/CorvTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

#include <sys/stat.h>

namespace corvane::testing {
namespace {

const QColor imageColour(0x20, 0xc0, 0x40);

class CorvContent : public CorvTest {
protected:
    // The snapshot of a text, rendered from a file that holds it. The language is fixed, so that
    // the comparison is about the text alone.
    QImage snapshotOfText(const QByteArray& text) const
    {
        return snapshot({write("reference.txt", text), "--language", "plaintext"});
    }
};

TEST_F(CorvContent, AnImageFileIsSnapshotAsAnImage)
{
    const QSize size(120, 80);
    EXPECT_TRUE(isImageSnapshot(snapshot({writeImage("picture.png", size, imageColour)}), size, imageColour));
}

// A photograph past the 128 MB Qt's readers allocate by default (a 6000 x 6000 JPEG) is read as
// any picture within the pixels of one raster is.
TEST_F(CorvContent, APhotographFileLargerThanQtsDefaultLimitIsSnapshotAsAnImage)
{
    const QSize size(6000, 6000);
    QImage photograph(size, QImage::Format_RGB32);
    photograph.fill(imageColour);
    ASSERT_TRUE(photograph.save(path("photograph.jpg"), "JPEG"));
    photograph = QImage();
    EXPECT_TRUE(isImageSnapshot(snapshot({path("photograph.jpg")}), size, imageColour));
}

TEST_F(CorvContent, ATextFileIsSnapshotAsItsText)
{
    const QByteArray code = "def greet(name):\n    return 'Hello, ' + name\n";
    const QString file = write("greet.py", code);
    const QImage fromFile = snapshot({file, "--language", "plaintext"});
    EXPECT_TRUE(similarImages(fromFile, snapshotOfText(code)));
    // Not the path itself.
    EXPECT_FALSE(similarImages(fromFile, snapshotOfText(file.toUtf8())));
}

// A file in an 8-bit encoding, not UTF-8, is read as Latin-1 rather than drawn as its path.
TEST_F(CorvContent, ALatin1FileIsSnapshotAsItsText)
{
    const QString file = write("dessert.py", "caf\xe9 = \"cr\xe8me br\xfbl\xe9" "e\"\n");
    const QImage fromFile = snapshot({file, "--language", "plaintext"});
    EXPECT_TRUE(similarImages(fromFile, snapshotOfText("caf\xc3\xa9 = \"cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e\"\n")));
    EXPECT_FALSE(similarImages(fromFile, snapshotOfText(file.toUtf8())));
}

// Bytes that are neither an image nor text stop the run; drawing the path instead would hide that
// the file was not what the user meant.
TEST_F(CorvContent, AFileThatIsNeitherImageNorTextCannotBeRead)
{
    const QByteArray png = fileBytes(writeImage("whole.png", QSize(90, 60), imageColour));
    const QString truncated = write("truncated.png", png.left(png.size() / 2));
    const QString binary = write("program.bin", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10).repeated(50));
    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/truncated.png", 200, png.left(png.size() / 2).toStdString());
    const QString cases[] = {
        truncated, binary, "/bin/ls", "/dev/zero", pipe, QString::fromStdString(server.url("/truncated.png")),
    };
    const QStringList before = entries();
    for (const auto& argument : cases) {
        SCOPED_TRACE(argument.toStdString());
        EXPECT_TRUE(failedWith(run({argument}).timeout(20000).run(), 1, "Cannot read content."));
        EXPECT_EQ(entries(), before);
    }
}

// An argument that names no readable file, and addresses the tool does not fetch, are code.
TEST_F(CorvContent, OtherArgumentsAreSnapshotAsTheirOwnText)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const QString port = QString::number(server.port());
    ASSERT_TRUE(QDir(work()).mkdir("folder"));
    const QString cases[] = {
        "print(\"hello\")",
        "folder",
        path("folder"),
        "no/such/file.py",
        "ftp://127.0.0.1:" + port + "/code.py",
        "data:text/plain;base64,cHJpbnQoMSkK",
    };
    for (const auto& argument : cases) {
        SCOPED_TRACE(argument.toStdString());
        EXPECT_TRUE(similarImages(snapshot({argument, "--language", "plaintext"}), snapshotOfText(argument.toUtf8())));
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(CorvContent, WebAddressesOnTheLoopbackAreFetched)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const QByteArray code = "import sys\nprint(sys.argv)\n";
    server.serve("/code.py", 200, code.toStdString());
    const QSize size(90, 60);
    const QByteArray png = fileBytes(writeImage("served.png", size, imageColour));
    CannedResponse picture;
    picture.body = png.toStdString();
    picture.headers = {{"Content-Type", "image/png"}};
    server.serve("/picture.png", picture);

    server.serve("/latin1.py", 200, "caf\xe9 = 1\n");

    const QString codeUrl = QString::fromStdString(server.url("/code.py"));
    EXPECT_TRUE(similarImages(snapshot({codeUrl, "--language", "plaintext"}), snapshotOfText(code)));
    EXPECT_TRUE(similarImages(snapshot({QString::fromStdString(server.url("/latin1.py")), "--language", "plaintext"}),
                              snapshotOfText("caf\xc3\xa9 = 1\n")));
    EXPECT_TRUE(isImageSnapshot(snapshot({QString::fromStdString(server.url("/picture.png"))}), size, imageColour));
    const auto requested = server.requestedPaths();
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "/code.py"), 1);
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "/picture.png"), 1);
}

TEST_F(CorvContent, AWebAddressThatCannotBeReadIsReported)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/broken.py", 500, "oops");
    const QString cases[] = {
        QString::fromStdString(server.url("/missing.py")),
        QString::fromStdString(server.url("/broken.py")),
        "http://127.0.0.1:" + QString::number(closedLoopbackPort()) + "/code.py",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url.toStdString());
        const auto result = corv({url});
        ASSERT_TRUE(result.exited) << result.err();
        EXPECT_EQ(result.status, 1);
        const QString prefix = "Cannot read " + url + ". ";
        EXPECT_TRUE(result.standardError.startsWith(prefix)) << result.err();
        EXPECT_GT(result.standardError.size(), prefix.size() + 1) << "no reason: " << result.err();
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.err();
        EXPECT_TRUE(result.standardOutput.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path("snapshot.png")));
    }
}

} // namespace
} // namespace corvane::testing
