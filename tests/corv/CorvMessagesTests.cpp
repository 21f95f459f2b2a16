// The failures of a snapshot run, as the user reads them: one line on standard error, a status,
// and nothing written.
#include "tests/corv/CorvTestSupport.h"

#include <QRegularExpression>

#include <sys/stat.h>

namespace corvane::testing {
namespace {

using CorvMessages = CorvTest;

TEST_F(CorvMessages, EachFailureHasItsMessageAndStatusAndWritesNothing)
{
    const QString emptyFile = write("empty.txt", "");
    ASSERT_TRUE(QDir(work()).mkdir("folder"));
    const QString folder = path("folder");
    const QString inMissingFolder = path("missing/out.png");
    const QString danglingLink = path("dangling.png");
    ASSERT_TRUE(QFile::link(path("nowhere.png"), danglingLink));
    const struct {
        QStringList arguments;
        int status;
        QString message;
    } cases[] = {
        {{}, 1, "Missing content. Should be a text or a path."},
        {{"snap"}, 1, "Missing content. Should be a text or a path."},
        {{"--output", path("out.png"), "--overwrite"}, 1, "Missing content. Should be a text or a path."},
        {{emptyFile}, 1, "Cannot read content."},
        // Without an X display there is no clipboard to read.
        {{"--from-pasteboard"}, 1, "Cannot read content."},
        {{"--from-pasteboard", "print(1)"}, 1, "Cannot read content."},
        {{"--output", folder, "print(1)"}, 1, folder + " is a directory"},
        {{"--output", folder, "--overwrite", "print(1)"}, 1, folder + " is a directory"},
        {{"--output", inMissingFolder, "print(1)"}, 1, "Cannot create file " + inMissingFolder + "."},
        // A link to nothing is not followed to make a file where it points.
        {{"--output", danglingLink, "print(1)"}, 1, "Cannot create file " + danglingLink + "."},
        {{"--output", danglingLink, "--overwrite", "print(1)"}, 1, "Cannot create file " + danglingLink + "."},
        {{"--to-pasteboard", "print(1)"}, 1, "Cannot reach the clipboard: no X display."},
    };
    const QStringList before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_TRUE(failedWith(corv(c.arguments), c.status, c.message));
        EXPECT_EQ(entries(), before);
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
}

TEST_F(CorvMessages, AnExistingFileIsKeptUnlessOverwriteIsAsked)
{
    const QByteArray old = "not a snapshot";
    const QString existing = write("out.png", old);
    EXPECT_TRUE(failedWith(corv({"--output", existing, "print(1)"}), 1,
                           existing + " exists. Use overwrite option to replace the file."));
    EXPECT_EQ(fileBytes(existing), old);

    // The default output, in the working folder, is kept the same way.
    const auto first = corv({"print(1)"});
    ASSERT_TRUE(succeeded(first));
    const QByteArray written = fileBytes(path("snapshot.png"));
    ASSERT_FALSE(decodedPng(written).isNull());
    EXPECT_TRUE(failedWith(corv({"print(2)"}), 1, "./snapshot.png exists. Use overwrite option to replace the file."));
    EXPECT_EQ(fileBytes(path("snapshot.png")), written);
}

// A text whose snapshot would pass the canvas limit is refused with the limit's message, from its
// size alone: it is never highlighted (detecting the language of megabytes would take minutes).
TEST_F(CorvMessages, ATextPastTheCanvasLimitIsRefusedWithItsSize)
{
    const QByteArray line = "int value = compute(alpha, beta) + 42; // a line of code of some eighty characters\n";
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"by lines", line.repeated(40000)},
        {"by line length", QByteArray(4'000'000, 'x')},
    };
    const QRegularExpression message(
        "^The snapshot would be (\\d+) x (\\d+) = (\\d+) pixels; at most 268435456 pixels can be rendered.\n$");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write("large.txt", c.text);
        const auto result = corv({file});
        ASSERT_TRUE(result.exited) << result.err();
        EXPECT_EQ(result.status, 1);
        const auto match = message.match(result.standardError);
        ASSERT_TRUE(match.hasMatch()) << result.err();
        EXPECT_EQ(match.captured(1).toDouble() * match.captured(2).toDouble(), match.captured(3).toDouble());
        EXPECT_GT(match.captured(3).toDouble(), 268435456.0);
        EXPECT_TRUE(result.standardOutput.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path("snapshot.png")));
    }
}

// A preset file is read before the content is looked at, so a bad one is reported even when the
// content is missing too.
TEST_F(CorvMessages, AnUnreadablePresetFileIsReportedAndNothingIsWritten)
{
    const QString notAList = write("notes.plist", "just some words\n");
    const QString truncated = write("truncated.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>");
    // A device would be read without end, and a pipe waited on forever.
    const QString pipe = path("pipe.plist");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QStringList presets{path("absent.plist"), notAList, truncated, work(), pipe, "/dev/zero"};
    for (const auto& preset : presets) {
        for (const QStringList& content : {QStringList{"print(1)"}, QStringList{}}) {
            SCOPED_TRACE(preset.toStdString() + " " + content.join(' ').toStdString());
            const auto result = run(QStringList{"--settings", preset} + content).timeout(20000).run();
            ASSERT_TRUE(result.exited) << result.err();
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(result.standardError.startsWith("Error: ")) << result.err();
            EXPECT_GT(result.standardError.size(), 8) << result.err();
            EXPECT_EQ(result.standardError.count('\n'), 1) << result.err();
            EXPECT_TRUE(result.standardOutput.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path("snapshot.png")));
        }
    }
}

} // namespace
} // namespace corvane::testing
