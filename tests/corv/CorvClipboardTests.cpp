// The clipboard as the tool's source and destination, on an X server of the test's own, checked
// with xclip as another program on the desktop would see it.
#include "tests/corv/CorvTestSupport.h"
#include "tests/support/VirtualDisplay.h"

#include <QSet>

namespace corvane::testing {
namespace {

const QColor clipboardImageColour(0xd0, 0x30, 0x60);

class CorvClipboard : public CorvTest {
protected:
    void SetUp() override
    {
        CorvTest::SetUp();
        ASSERT_TRUE(display.ready()) << "Xvfb did not start";
    }

    QProcessEnvironment environment() const override
    {
        auto environment = CorvTest::environment();
        environment.insert("DISPLAY", display.name());
        return environment;
    }

    // The clipboard's content of that type, as xclip reads it; empty when there is none.
    QByteArray clipboard(const QString& type) const
    {
        QProcess xclip;
        xclip.setProcessEnvironment(environment());
        xclip.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
        if (!xclip.waitForFinished(20000)) {
            ADD_FAILURE() << "xclip -o did not finish";
            xclip.kill();
            xclip.waitForFinished(5000);
            return {};
        }
        return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
    }

    // Puts the bytes on the clipboard as xclip does: a process of its own keeps them there.
    void putOnClipboard(const QByteArray& bytes, const QStringList& type = {}) const
    {
        QProcess xclip;
        xclip.setProcessEnvironment(environment());
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        xclip.start("xclip", QStringList{"-selection", "clipboard"} + type + QStringList{"-i"});
        ASSERT_TRUE(xclip.waitForStarted(10000));
        xclip.write(bytes);
        xclip.closeWriteChannel();
        ASSERT_TRUE(xclip.waitForFinished(20000));
        ASSERT_EQ(xclip.exitCode(), 0);
    }

    // The data types on offer, without the targets every selection owner answers.
    QSet<QString> dataTypes() const
    {
        static const QSet<QString> protocol{"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION",
                                            "INSERT_PROPERTY"};
        QSet<QString> types;
        for (const auto& line : QString::fromUtf8(clipboard("TARGETS")).split('\n', Qt::SkipEmptyParts))
            if (!protocol.contains(line.trimmed())) types.insert(line.trimmed());
        return types;
    }

    VirtualDisplay display;
};

TEST_F(CorvClipboard, ASnapshotOnTheClipboardOutlivesTheTool)
{
    // Two rounds: the second snapshot replaces the first on the clipboard, and the clipboard
    // wins over the other outputs.
    const struct {
        QByteArray text;
        QStringList options;
    } rounds[] = {
        {"let first = 1\n", {}},
        {"let second = [2, 3]\nprint(second)\n", {"--to-standard-output", "--output", "out.png"}},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.text.toStdString());
        const QString code = write("code.txt", round.text);
        const auto result = corv(QStringList{"--to-pasteboard", code} + round.options);
        EXPECT_TRUE(succeeded(result));
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out();
        EXPECT_EQ(entries(), QStringList{"code.txt"});

        const QByteArray png = clipboard("image/png");
        ASSERT_FALSE(decodedPng(png).isNull()) << "no PNG on the clipboard";
        EXPECT_EQ(dataTypes(), QSet<QString>{"image/png"});
        const auto standardOutput = corv({"--to-standard-output", code});
        ASSERT_TRUE(succeeded(standardOutput));
        EXPECT_TRUE(similarImages(decodedPng(png), decodedPng(standardOutput.standardOutput), 0, 0));

        // The tool reads back what it left there, as any other image.
        const QImage again = snapshot({"--from-pasteboard"});
        EXPECT_GT(again.width(), decodedPng(png).width());
        EXPECT_GT(again.height(), decodedPng(png).height());
    }
}

// The process that keeps the clipboard must not keep the tool's output pipes open, or a shell
// pipeline would never end.
TEST_F(CorvClipboard, APipelineEndsWhenTheToolDoes)
{
    const QString code = write("code.txt", "echo hello\n");
    QProcess shell;
    shell.setProcessEnvironment(environment());
    shell.setWorkingDirectory(work());
    shell.start("/bin/sh", {"-c", R"("$0" --to-pasteboard "$1" 2>&1 | cat)", CorvRun::program(), code});
    const bool finished = shell.waitForFinished(30000);
    if (!finished) {
        shell.kill();
        shell.waitForFinished(5000);
    }
    ASSERT_TRUE(finished) << "the pipeline is still open";
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_TRUE(shell.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(decodedPng(clipboard("image/png")).isNull());
}

TEST_F(CorvClipboard, TextOnTheClipboardIsSnapshotAsCodeInsteadOfTheArgument)
{
    const QByteArray text = "print('from the clipboard')\n";
    putOnClipboard(text);
    const QImage fromClipboard = snapshot({"--from-pasteboard", "--language", "plaintext", "print('from the argument')"});
    const QImage expected = snapshot({write("reference.txt", text), "--language", "plaintext"});
    EXPECT_TRUE(similarImages(fromClipboard, expected));
}

TEST_F(CorvClipboard, AnImageOnTheClipboardIsSnapshotAsAnImage)
{
    const QSize size(100, 70);
    putOnClipboard(fileBytes(writeImage("picture.png", size, clipboardImageColour)), {"-t", "image/png"});
    EXPECT_TRUE(isImageSnapshot(snapshot({"--from-pasteboard"}), size, clipboardImageColour));
}

TEST_F(CorvClipboard, AClipboardWithoutTextOrImageHasNoContent)
{
    EXPECT_TRUE(failedWith(corv({"--from-pasteboard"}), 1, "Cannot read content."));
    putOnClipboard("\x01\x02 some bytes", {"-t", "application/x-corvane-test"});
    EXPECT_TRUE(failedWith(corv({"--from-pasteboard", "print(1)"}), 1, "Cannot read content."));
    EXPECT_TRUE(entries().isEmpty());
}

} // namespace
} // namespace corvane::testing
