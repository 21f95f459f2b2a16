// Where a snapshot goes: a file, standard output, or (without a display) nowhere.
#include "tests/corv/CorvTestSupport.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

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

// A link keeps pointing at its file, which is replaced, and a pipe stays a pipe, written in
// place; replacing either with a new regular file would break what the user set up.
TEST_F(CorvOutput, OverwriteWritesThroughLinksAndPipes)
{
    const QString target = write("target.png", "old");
    const QString link = path("link.png");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(succeeded(corv({"--output", link, "--overwrite", "print(1)"})));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_FALSE(decodedPng(fileBytes(target)).isNull());
    EXPECT_EQ(entries(), (QStringList{"link.png", "target.png"}));

    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] { received = fileBytes(pipe); });
    const auto result = corv({"--output", pipe, "--overwrite", "print(1)"});
    // Should corv never have opened the pipe, a writer of our own releases the waiting reader.
    if (const int release = ::open(pipe.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK); release >= 0) ::close(release);
    reader.join();
    EXPECT_TRUE(succeeded(result));
    EXPECT_FALSE(decodedPng(received).isNull());
    struct stat status {};
    ASSERT_EQ(::stat(pipe.toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A file that cannot be opened or written says so instead of ending quietly.
TEST_F(CorvOutput, AnOutputThatCannotBeWrittenIsReported)
{
    const QString socketPath = path("socket");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_TRUE(failedWith(corv({"--output", socketPath, "--overwrite", "print(1)"}), 1,
                           "Cannot open file " + socketPath + " for writing."));
    ::close(socket);

    const auto full = corv({"--output", "/dev/full", "--overwrite", "print(1)"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.standardError, "Error: Cannot write file /dev/full: No space left on device\n") << full.err();
}

// A write that fails part-way (here at a file size limit, as on a full disk) leaves the file that
// was there, or none, and nothing half-written beside it.
TEST_F(CorvOutput, AFailedWriteLeavesTheOldFileWhole)
{
    const QByteArray old = fileBytes(writeImage("old.png", QSize(40, 30), Qt::red));
    const QString existing = path("old.png");
    const QString fresh = path("fresh.png");
    const struct {
        QStringList options;
        QString destination;
    } cases[] = {
        {{"--output", existing, "--overwrite"}, existing},
        {{"--output", fresh}, fresh},
    };
    const QStringList before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const auto result = run(c.options + QStringList{"print('a longer text than fits in a kilobyte')"}).fileSizeLimit(1024).run();
        EXPECT_TRUE(result.exited) << "killed at the limit";
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.standardError, "Error: Cannot write file " + c.destination + ": File too large\n");
        EXPECT_EQ(fileBytes(existing), old);
        EXPECT_EQ(entries(), before);
    }
}

// The new file takes the old one's place with its permissions, and its owner and group where the
// tool may set them (the superuser may); a new file gets those the umask leaves of read and write
// for all.
TEST_F(CorvOutput, AReplacedFileKeepsItsPermissionsOwnerAndGroup)
{
    const QString existing = write("shared.png", "old");
    const QString secret = write("secret.png", "old");
    ASSERT_EQ(::chmod(existing.toLocal8Bit().constData(), 0640), 0);
    ASSERT_EQ(::chmod(secret.toLocal8Bit().constData(), 0600), 0);
    const bool superuser = ::geteuid() == 0;
    if (superuser) {
        ASSERT_EQ(::chown(secret.toLocal8Bit().constData(), 4321, 4322), 0);
    }
    ASSERT_TRUE(succeeded(corv({"--output", existing, "--overwrite", "print(1)"})));
    ASSERT_TRUE(succeeded(corv({"--output", secret, "--overwrite", "print(1)"})));
    if (superuser) {
        struct stat status {};
        ASSERT_EQ(::stat(secret.toLocal8Bit().constData(), &status), 0);
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
    }
    const QString fresh = path("fresh.png");
    ASSERT_TRUE(succeeded(corv({"--output", fresh, "print(1)"})));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const struct {
        QString file;
        mode_t mode;
    } cases[] = {{existing, 0640}, {secret, 0600}, {fresh, 0666 & ~mask}};
    for (const auto& c : cases) {
        struct stat status {};
        ASSERT_EQ(::stat(c.file.toLocal8Bit().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode) << c.file.toStdString();
        EXPECT_FALSE(decodedPng(fileBytes(c.file)).isNull());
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
