// Where a snapshot goes: a file, standard output, or (without a display) nowhere.
#include "tests/corv/CorvTestSupport.h"

namespace corvane::testing {
namespace {

using CorvOutput = CorvTest;

TEST_F(CorvOutput, TheDefaultOutputIsSnapshotPngInTheWorkingFolder)
{
    const auto result = corv({"print(1)"});
    EXPECT_TRUE(succeeded(result));
    EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out();
    EXPECT_EQ(entries(), QStringList{"snapshot.png"});
    EXPECT_FALSE(decodedPng(fileBytes(path("snapshot.png"))).isNull());
}

TEST_F(CorvOutput, ARelativeOutputIsTakenFromTheWorkingFolder)
{
    ASSERT_TRUE(QDir(work()).mkdir("shots"));
    EXPECT_TRUE(succeeded(corv({"--output", "shots/code.png", "print(1)"})));
    EXPECT_FALSE(decodedPng(fileBytes(path("shots/code.png"))).isNull());
}

// The subcommand name may be left out: both forms make the same picture.
TEST_F(CorvOutput, SnapIsTheDefaultSubcommand)
{
    const auto implicit = corv({"--to-standard-output", "print(1)"});
    const auto explicitSnap = corv({"snap", "--to-standard-output", "print(1)"});
    ASSERT_TRUE(succeeded(implicit) && succeeded(explicitSnap));
    EXPECT_TRUE(similarImages(decodedPng(explicitSnap.standardOutput), decodedPng(implicit.standardOutput), 0, 0));
}

TEST_F(CorvOutput, OverwriteReplacesALongerFileWithExactlyTheNewPng)
{
    const QString existing = write("out.png", QByteArray(4 << 20, 'x'));
    const QString code = write("code.txt", "let answer = 42\n");
    EXPECT_TRUE(succeeded(corv({"--output", existing, "--overwrite", code})));
    const auto standardOutput = corv({"--to-standard-output", code});
    ASSERT_TRUE(succeeded(standardOutput));
    const QByteArray written = fileBytes(existing);
    ASSERT_FALSE(decodedPng(written).isNull());
    EXPECT_EQ(written.size(), standardOutput.standardOutput.size());
    EXPECT_TRUE(written == standardOutput.standardOutput);
    EXPECT_EQ(entries(), (QStringList{"code.txt", "out.png"}));
}

TEST_F(CorvOutput, StandardOutputGetsThePngAndNoFileIsMade)
{
    const QStringList cases[] = {
        {"--to-standard-output"},
        {"--output", "stdout"},
        {"--output", "stdout", "--overwrite"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const auto result = corv(options + QStringList{"print(1)"});
        EXPECT_TRUE(succeeded(result));
        EXPECT_TRUE(result.standardOutput.startsWith(pngSignature));
        EXPECT_FALSE(decodedPng(result.standardOutput).isNull());
        EXPECT_TRUE(entries().isEmpty()) << entries().join(", ").toStdString();
    }
}

// The clipboard wins over every other output; without a display that is an error, and neither
// standard output nor a file gets the picture instead.
TEST_F(CorvOutput, TheClipboardWinsOverTheOtherOutputs)
{
    const QStringList cases[] = {
        {"--to-pasteboard", "--to-standard-output"},
        {"--to-pasteboard", "--output", "stdout"},
        {"--to-pasteboard", "--output", "out.png"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.join(' ').toStdString());
        EXPECT_TRUE(failedWith(corv(options + QStringList{"print(1)"}), 1, "Cannot reach the clipboard: no X display."));
        EXPECT_TRUE(entries().isEmpty()) << entries().join(", ").toStdString();
    }
}

} // namespace
} // namespace corvane::testing
