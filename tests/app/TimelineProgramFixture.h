#pragma once

// The built program with its timeline open on a recording: twelve seconds of FFmpeg's test
// pattern (its counter shows the whole seconds) at 1280 x 720 and 30 frames a second, with a
// tone, as a screen recording comes. Made once per suite; each test writes it as the user's only
// document and launches the program on it.
#include "Corvane/settings/SettingsObject.h"
#include "tests/app/DrivenProgramTest.h"
#include "tests/app/TimelineRowsDriving.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/SanitizerScaled.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace corvane::testing {

class TimelineProgramFixture : public TimelineRowsDriving<DrivenProgramTest> {
protected:
    // The recording's length.
    static constexpr int recordedSeconds = 12;
    // The stored movie times' scale.
    static constexpr qint64 timescale = 600;

    static void SetUpTestSuite()
    {
        recordingFolder = new QTemporaryDir;
        const std::string seconds = std::to_string(recordedSeconds);
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=30:duration=" + seconds +
                                    " -f lavfi -i sine=frequency=440:duration=" + seconds +
                                    " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest '" + recordingPath() + "'";
        recordingMade = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete recordingFolder;
        recordingFolder = nullptr;
    }
    static std::string recordingPath() { return recordingFolder->filePath("recording.mov").toStdString(); }

    void SetUp() override
    {
        ASSERT_TRUE(recordingMade) << "ffmpeg made the recording";
        ASSERT_TRUE(sound.ready()) << sound.log().toStdString();
        DrivenProgramTest::SetUp();
        if (HasFatalFailure()) return;
        package = writeOnlyMovieDocument(recordingFolder->filePath("recording.mov"));
    }

    // The document's look changed before the program opens it.
    void changeDocumentSettings(const std::function<void(SettingsObject&)>& change)
    {
        CorvaneDocument document;
        document.setDocumentUrl(package);
        SettingsObject look;
        look.update(document.snapshotSettings());
        change(look);
        document.setSnapshotSettings(look.snapshotSettings());
        ASSERT_TRUE(document.save(package));
    }

    // The program with its timeline open on the recording, the player ready.
    QProcess& launchOnRecording()
    {
        QProcess& process = launch();
        EXPECT_TRUE(control({"Play"})) << errors(process);
        EXPECT_TRUE(rowsPlace()) << errors(process);
        EXPECT_TRUE(pictureShown()) << errors(process);
        return process;
    }

    // Where the rows lie: their left edge is the movie's start.
    std::optional<QRect> rowsPlace() { return placeOf({"Video effects track"}); }

    // The part of the window that the movie plays in: the player, its button and the timeline.
    QImage playerAndTimeline()
    {
        const auto movie = placeOf({"Movie"});
        // The pane; the toolbar's button that shows it has its name too.
        const auto tracks = placeOf({"Movie Tracks", "filler"});
        if (!movie || !tracks) return {};
        return windows.screenshot().copy(movie->united(*tracks));
    }
    // Whether the part of the screen comes to look as its golden: a seek's frame may come after
    // the screen has held still for a moment.
    ::testing::AssertionResult becomesGolden(const std::string& name, const std::function<QImage()>& part)
    {
        ::testing::AssertionResult matched = ::testing::AssertionFailure();
        for (const QDeadlineTimer deadline(sanitizerScaled(std::chrono::seconds(10)).count()); !deadline.hasExpired(); QThread::msleep(250))
            if ((matched = matchesGolden(part(), name))) break;
        keepScreenshot(QString::fromStdString(name));
        return matched;
    }
    ::testing::AssertionResult becomesGolden(const std::string& name)
    {
        return becomesGolden(name, [this] { return playerAndTimeline(); });
    }
    static inline QTemporaryDir* recordingFolder = nullptr;
    static inline bool recordingMade = false;
    PulseAudioServer sound;
    std::filesystem::path package;
};

} // namespace corvane::testing
