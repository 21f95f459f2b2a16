#pragma once

// A recording with a camera comment, made by the built program as a user makes one: FFmpeg's
// test pattern over the screen below the tray, the camera stand-in as the camera and the null
// sink's monitor as the microphone, a take through the record window stopped from the tray. Then
// its document's movie exported through the save panel, as an MP4 file at 720p and 30 frames a
// second, for its frames to be looked at.
#include "tests/app/RecordingProgramTest.h"
#include "tests/support/CameraStandInFeed.h"

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane::testing {

class CameraCommentProgramTest : public RecordingProgramTest {
protected:
    // Where the test pattern shows: the whole screen but the tray's strip, so that the tray
    // item stays within reach.
    static constexpr QRect patternPlace{0, TrayHost::height, 1280, 800 - TrayHost::height};

    void SetUp() override;
    void TearDown() override;

    // A recording and the package of its document.
    struct Recording {
        std::filesystem::path package;
        MovieContent movie;
    };
    // Records the pattern for about `length` with both comments, from the program that
    // launchWithTray() started; the document it became. With a place for the pointer, the pointer
    // rests there from before the take and stirs by a point a few times a second, so that the take
    // holds where it is all along.
    std::optional<Recording> recordWithCameraComment(const QProcess& process, std::chrono::milliseconds length,
                                                     std::optional<QPoint> pointer = std::nullopt);

    // Exports the shown document as `name` into a folder of the test's own and waits until the
    // file is written; its path.
    std::optional<std::filesystem::path> exportMovie(const QProcess& process, const std::string& name);

    CameraStandInFeed camera;

private:
    bool fillSavePanel(const std::filesystem::path& destination);
    bool showPattern();
    void hidePattern();
    void typeText(const std::string& text);
    void choose(const QString& currentItem, int steps);

    QTemporaryDir patternFolder_;
    QProcess patternViewer_;
    std::filesystem::path exports_;
};

} // namespace corvane::testing
