// A document whose effects or subtitles row holds a hundred thousand segments, shown as the program
// starts: the window answers while the row loads and while the movie plays over it, one SIGTERM
// ends the program at once, and the document keeps every segment.
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "tests/app/TimelineProgramFixture.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

namespace corvane {
namespace {

using testing::sanitizerScaled;
using namespace std::chrono_literals;

constexpr int segmentCount = 100000;

// Side by side over the recording's twelve seconds.
RationalTime segmentStart(int index) { return RationalTime(std::int64_t(index) * 12, segmentCount); }
RationalTime segmentLength() { return RationalTime(12, segmentCount); }

// Each case's document holds its own row alone.
void fillEffectsRow(SettingsObject& look)
{
    look.setSubtitles(nullptr);
    look.setHasSubstitles(false);
    EffectSettingsList effects;
    effects.reserve(segmentCount);
    for (int index = 0; index < segmentCount; ++index) {
        auto effect = std::make_shared<EffectSettings>();
        effect->effectName = QStringLiteral("zoom");
        effect->startTime = segmentStart(index);
        effect->duration = segmentLength();
        effect->rectValues = {QRectF(0.25, 0.25, 0.5, 0.5)};
        effects.push_back(std::move(effect));
    }
    look.setMovieEffects(effects);
}

void fillSubtitlesRow(SettingsObject& look)
{
    look.setMovieEffects({});
    auto subtitles = std::make_shared<SubtitlesObject>();
    subtitles->subtitles.subtitles.reserve(segmentCount);
    for (int index = 0; index < segmentCount; ++index)
        subtitles->subtitles.subtitles.push_back({segmentStart(index), segmentLength(), QString::number(index)});
    look.setSubtitles(std::move(subtitles));
    look.setHasSubstitles(true);
}

std::size_t effectsIn(SettingsObject& look) { return std::size_t(look.movieEffects().size()); }
std::size_t subtitlesIn(SettingsObject& look)
{
    return look.subtitles() ? look.subtitles()->subtitles.subtitles.size() : 0;
}

class LongRowProgramTest : public testing::TimelineProgramFixture {
protected:
    // The program on the document, up with its window and its accessible tree. Reading a package
    // of a hundred thousand segments takes the program seconds before its window answers, more on
    // a loaded machine: it is waited for longer than a launch usually is.
    QProcess& launchOnLongDocument()
    {
        QProcess& process = start(testing::program, {});
        const QDeadlineTimer deadline(sanitizerScaled(120s).count());
        while (!deadline.hasExpired() && process.state() == QProcess::Running && !waitForTitle(process, "Corvane")) {
        }
        tree.emplace(*accessibility);
        const std::chrono::milliseconds left(std::max<qint64>(deadline.remainingTime(), 1));
        application = tree->waitForApplication(process.processId(), left);
        return process;
    }
    // The sanitized program's leak check at exit walks every block still held: seconds at a
    // hundred thousand segments, on top of the program's own end, which the first test times. The
    // sanitizers still watch everything else there, and the second test checks the leaks of the
    // same document.
    void leaveLeakCheckOut()
    {
        if (const QByteArray options = qgetenv("ASAN_OPTIONS"); !options.isNull())
            extraEnvironment.insert("ASAN_OPTIONS", QString::fromLocal8Bit(options) + ":detect_leaks=0");
    }
    // The slowest answer of the window from now until the row shows its place; none when it does
    // not in time. Every call of the search for the row is timed: a GUI thread held up holds the
    // search's calls up. Read on the render pool, the row's package takes a minute on two cores
    // shared with other programs: the wait is as long as the launch's.
    std::optional<std::chrono::milliseconds> slowestAnswerUntilShown(const QString& row)
    {
        tree->resetSlowestCall();
        for (const QDeadlineTimer deadline(sanitizerScaled(120s).count()); !deadline.hasExpired(); QThread::msleep(20)) {
            if (!tree->roleName(*application)) continue;
            const auto node = tree->find(*application, {row + " track"});
            if (!node) continue;
            if (const auto place = tree->extents(*node); place && !place->isEmpty()) return tree->slowestCall();
        }
        return std::nullopt;
    }
    // Clicks the button, then waits until it bears the name. Its name is read from the button
    // itself: a search of a tree holding a row this long takes longer, under load, than the
    // movie plays.
    ::testing::AssertionResult press(const testing::AccessibleNode& button, const QString& becomes)
    {
        const auto place = tree->extents(button);
        if (!place || place->isEmpty()) return ::testing::AssertionFailure() << "the button has no place";
        user.click(place->center().x(), place->center().y());
        if (tree->waitForName(button, becomes, 30s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "it reads " << tree->name(button).value_or("nothing").toStdString();
    }
    // The package's files and their contents.
    QByteArray packageFingerprint() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QDirIterator files(QString::fromStdString(package.string()), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            hash.addData(file.fileName().toUtf8());
            if (file.open(QIODevice::ReadOnly)) hash.addData(&file);
        }
        return hash.result();
    }
    // How many segments the saved package holds, read as `count` reads them.
    std::size_t savedCount(const std::function<std::size_t(SettingsObject&)>& count) const
    {
        CorvaneDocument document;
        document.setDocumentUrl(package);
        SettingsObject look;
        look.update(document.snapshotSettings());
        return count(look);
    }
};

TEST_F(LongRowProgramTest, AHundredThousandSegmentsOpenWithTheWindowAnsweringAndOneSigtermEndsTheProgram)
{
    struct Case {
        const char* row;
        std::function<void(SettingsObject&)> fill;
        std::function<std::size_t(SettingsObject&)> count;
    };
    const Case cases[] = {
        {"Video effects", fillEffectsRow, effectsIn},
        {"Subtitles", fillSubtitlesRow, subtitlesIn},
    };
    leaveLeakCheckOut();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        changeDocumentSettings(c.fill);
        const QByteArray written = packageFingerprint();

        QElapsedTimer sinceStart;
        sinceStart.start();
        QProcess& process = launchOnLongDocument();
        ASSERT_TRUE(application) << errors(process);
        const qint64 window = sinceStart.elapsed();
        // Until the row shows, the program reads the package's settings for the editor.
        const auto opening = slowestAnswerUntilShown(QString::fromLatin1(c.row));
        ASSERT_TRUE(opening) << "the row did not show" << errors(process);
        const qint64 row = sinceStart.elapsed();
        // The segments are made ready away from the GUI thread: the window answers while the
        // document opens as at any other time, bar the odd answer a loaded machine delays.
        EXPECT_LE(*opening, sanitizerScaled(1000ms)) << "the window stopped answering while the document opened";
        // Asked from the moment the row shows, while its segments are still being made; a loaded
        // machine delays the odd answer.
        const auto answers = answerTimes(*tree, *application, 3s);
        ASSERT_TRUE(answers) << "the window stopped answering";
        EXPECT_LE(answers->typical, sanitizerScaled(100ms));
        EXPECT_LE(answers->slowest, sanitizerScaled(1000ms));
        keepScreenshot(QStringLiteral("long-row-%1").arg(QString::fromLatin1(c.row).toLower().replace(' ', '-')));

        // And while the movie plays over the row.
        const auto button = control({"Play", "check box"});
        ASSERT_TRUE(button) << errors(process);
        ASSERT_TRUE(press(*button, "Pause")) << "the button tells that the movie plays; " << errors(process);
        const auto playing = answerTimes(*tree, *application, 3s);
        ASSERT_TRUE(playing) << "the window stopped answering while the movie played";
        EXPECT_LE(playing->typical, sanitizerScaled(100ms));
        EXPECT_LE(playing->slowest, sanitizerScaled(1000ms));
        // Paused again: the sanitized build takes seconds to stop the player's threads at exit. A
        // movie that played to its end meanwhile tells Play too.
        ASSERT_TRUE(press(*button, "Play")) << "the button tells that the movie paused; " << errors(process);

        QElapsedTimer clock;
        clock.start();
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(int(sanitizerScaled(10s).count()))) << "one SIGTERM ends the program";
        const qint64 quit = clock.elapsed();
        EXPECT_LE(quit, sanitizerScaled(2000ms).count());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << errors(process);
        std::cout << c.row << " row of " << segmentCount << ": window answering after " << window << " ms, row after "
                  << row << " ms (slowest answer meanwhile " << opening->count() << " ms); answers then typically "
                  << answers->typical.count() << " ms, at the slowest " << answers->slowest.count()
                  << " ms; playing typically " << playing->typical.count() << " ms, at the slowest "
                  << playing->slowest.count() << " ms; SIGTERM to exit " << quit << " ms\n";

        // A package the program wrote again must still hold every segment (a row that wrote
        // while it was loading would have dropped those it had not made yet).
        if (packageFingerprint() != written) {
            EXPECT_EQ(savedCount(c.count), std::size_t(segmentCount));
        }
    }
}

// One SIGTERM soon after an edit of such a document, before its save was due: the quit writes
// the change and waits for that write, however long the package takes, then ends with the
// package whole, the change and every segment in it, nothing half-written left beside it, and
// the log telling the truth.
TEST_F(LongRowProgramTest, ASigtermSoonAfterAnEditWritesItAndEndsWithThePackageWhole)
{
    changeDocumentSettings(fillEffectsRow);
    QProcess& process = launchOnLongDocument();
    ASSERT_TRUE(application) << errors(process);
    ASSERT_TRUE(slowestAnswerUntilShown(QStringLiteral("Video effects"))) << errors(process);
    // The edit: the trim's begin marker dragged on, stored as the trim mode is left.
    ASSERT_TRUE(clickOn({"Trim movie"})) << errors(process);
    const auto marker = control({"Begin marker"});
    ASSERT_TRUE(marker) << errors(process);
    const auto before = tree->extents(*marker);
    ASSERT_TRUE(before && !before->isEmpty()) << errors(process);
    const int from = before->left() + before->width() / 2;
    user.drag(from, before->center().y(), from + 40, before->center().y());
    const auto moved = [&] {
        const auto place = tree->extents(*marker);
        return place && place->left() > before->left();
    };
    for (const QDeadlineTimer deadline(sanitizerScaled(30s).count()); !moved() && !deadline.hasExpired();)
        QThread::msleep(100);
    ASSERT_TRUE(moved()) << "the begin marker follows the drag; " << errors(process);
    ASSERT_TRUE(clickOn({"Trim movie"})) << errors(process);

    QElapsedTimer clock;
    clock.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(int(sanitizerScaled(90s).count()))) << "one SIGTERM ends the program";
    const qint64 quit = clock.elapsed();
    // The write takes seconds on a loaded machine; the program ends once it is done, not at the
    // end of the quit's limit.
    EXPECT_LE(quit, sanitizerScaled(20000ms).count()) << "the program ends once the change is written";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors(process);
    const std::string log = errors(process);
    EXPECT_EQ(log.find("No folder can be made"), std::string::npos) << log;
    EXPECT_EQ(log.find("not saved"), std::string::npos) << log;
    std::cout << "SIGTERM to exit soon after an edit of a document of " << segmentCount << " effects: " << quit
              << " ms\n";

    for (const auto& entry : std::filesystem::directory_iterator(package.parent_path())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
        if (!std::filesystem::is_directory(entry.path())) continue;
        for (const auto& member : std::filesystem::directory_iterator(entry.path()))
            EXPECT_NE(member.path().filename().string().front(), '.') << "left behind: " << member.path();
    }
    // One read of the package, which takes seconds at this size, for both.
    qint64 savedTrimStart = 0;
    EXPECT_EQ(savedCount([&](SettingsObject& look) {
                  savedTrimStart = look.startTime();
                  return effectsIn(look);
              }),
              std::size_t(segmentCount));
    EXPECT_GT(savedTrimStart, 0) << "the edit is written";
}

} // namespace
} // namespace corvane
