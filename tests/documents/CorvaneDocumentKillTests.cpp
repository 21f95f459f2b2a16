#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "tests/support/CapturedLog.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Which of the saving child's two versions a picture is: 'A' (red), 'B' (blue), else '?'.
char versionOf(const QImage& picture)
{
    if (picture.isNull()) return '?';
    const QColor corner = picture.pixelColor(0, 0);
    if (corner == QColor(Qt::red)) return 'A';
    if (corner == QColor(Qt::blue)) return 'B';
    return '?';
}

// A save killed at any moment leaves a package that loads, each member whole: one version or
// the other, never a mix within a member.
TEST(CorvaneDocumentKillTest, PackageKilledWhileSavingAlwaysLoads)
{
    QTemporaryDir folder;
    const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
    const QString program = QStringLiteral(CORVANE_DOCUMENT_SAVE_LOOP);
    const QStringList arguments{QString::fromStdString(package.string())};

    constexpr int kills = 20;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess child;
        child.start(program, arguments);
        ASSERT_TRUE(child.waitForStarted());
        if (kill == 0) {
            // The first run makes the package; the later ones are killed at any point.
            ASSERT_TRUE(child.waitForReadyRead(20000));
            ASSERT_TRUE(child.readAll().startsWith("saved"));
        }
        QThread::msleep(static_cast<unsigned long>(40 + kill * 17));
        ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed while saving, not finished";

        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        const auto loaded = document->load(package);
        ASSERT_TRUE(loaded) << static_cast<int>(loaded.error());
        const std::string settings = document->snapshotSettings().name;
        ASSERT_TRUE(settings == "A" || settings == "B") << settings;
        ASSERT_EQ(document->contentData().contentType, ContentType::image);
        EXPECT_NE(versionOf(document->contentData().image->image()), '?');
        const auto thumbnail = document->thumnailPngData();
        ASSERT_TRUE(thumbnail) << "thumbnail.png is whole";
        EXPECT_NE(versionOf(QImage::fromData(*thumbnail, "PNG")), '?');
    }
}

// A quit while a large document's save runs, and its last change came after that save began: it
// waits once for both, and the package then holds the last change; or, when the wait is over
// first, the quit says why the changes are not saved and leaves no half-written file behind: the
// package loads, whole, as an earlier save left it.
TEST(CorvaneDocumentKillTest, AQuitDuringALargeSaveKeepsTheLastChangeOrLeavesNothingHalfWritten)
{
    const struct {
        const char* name;
        int waitMs;
        const char* said;
        std::vector<std::string> names; // what the package may hold afterwards
    } cases[] = {
        {"waited for", 60000, "saved", {"last"}},
        {"not waited for",
         0,
         "not saved: Writing its changes takes longer than Corvane waits while it quits.",
         {"first", "saving"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const fs::path package = fs::path(folder.path().toStdString()) / "A.corvaneSnapshot";
        QProcess child;
        child.start(QStringLiteral(CORVANE_DOCUMENT_SAVE_LOOP),
                    {QString::fromStdString(package.string()), QStringLiteral("quit"), QString::number(c.waitMs)});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.readAllStandardOutput().trimmed().toStdString(), c.said);

        for (const fs::path& place : {package, package.parent_path()})
            for (const auto& entry : fs::directory_iterator(place))
                EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        ASSERT_TRUE(document->load(package));
        EXPECT_TRUE(std::ranges::find(c.names, document->snapshotSettings().name) != c.names.end())
            << document->snapshotSettings().name;
        ASSERT_TRUE(document->snapshotSettings().movieAttributes);
        EXPECT_EQ(document->snapshotSettings().movieAttributes->effects.size(), 50000u);
    }
}

// New packages killed at any moment of their making: every package the folder shows loads, and
// what a killed one left behind goes at the next listing.
TEST(CorvaneDocumentKillTest, NewPackagesKilledWhileMadeAreWholeOrGone)
{
    QTemporaryDir temporary;
    const fs::path folder = fs::path(temporary.path().toStdString());
    for (int kill = 0; kill < 8; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess child;
        child.start(QStringLiteral(CORVANE_DOCUMENT_SAVE_LOOP),
                    {QString::fromStdString(folder.string()), QStringLiteral("new")});
        ASSERT_TRUE(child.waitForReadyRead(20000));
        QThread::msleep(static_cast<unsigned long>(10 + kill * 13));
        ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        ASSERT_TRUE(child.waitForFinished());
    }

    testing::CapturedLog log(wren::LogLevel::error);
    DocumentsManagerServices services{
        .documentsFolder = [&]() -> std::expected<fs::path, AppFolderError> { return folder; },
        .creationDate = [](const fs::path&) -> std::optional<CreationDate> { return CreationDate(); }};
    DocumentsManager manager(services);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    EXPECT_GE(manager.documents().size(), 8u);
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++entries;
        EXPECT_EQ(entry.path().extension(), ".corvaneSnapshot") << entry.path();
    }
    EXPECT_EQ(entries, manager.documents().size());
}

} // namespace
} // namespace corvane
