// A recording with a camera comment through the whole road of the built program: recorded, given
// timed effects on the screen and on the camera bubble and a subtitle, trimmed with the begin
// marker, closed and opened again, exported as MP4; each effect shows in the exported frames at
// its time on the trimmed movie's clock, and the file is as long as the trimmed movie.
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "tests/app/CameraCommentProgramTest.h"
#include "tests/app/MovieFrameChecks.h"
#include "tests/support/ProbedVideo.h"
#include "tests/support/SanitizerScaled.h"

#include <QDeadlineTimer>
#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using testing::CameraCommentProgramTest;
using testing::CameraStandInFeed;
using testing::sanitizerScaled;
using namespace std::chrono_literals;

// The movie's time scale, and the timeline's: 80 points a second.
constexpr qint64 timescale = 600;
constexpr int pointsPerSecond = 80;
// The begin marker is dragged a second on: the take's start, while the pattern comes up, goes.
constexpr double trimmed = 1.0;

RationalTime at(double seconds) { return RationalTime(qint64(seconds * timescale), timescale); }

std::shared_ptr<EffectSettings> effect(const char* name, double start, double duration, std::vector<QRectF> rects = {},
                                       std::vector<QPointF> points = {})
{
    auto made = std::make_shared<EffectSettings>();
    made->effectName = QString::fromLatin1(name);
    made->startTime = at(start);
    made->duration = at(duration);
    made->rectValues = std::move(rects);
    made->pointValues = std::move(points);
    made->enterDuration = MediaTime{1, 4};
    made->exitDuration = MediaTime{1, 4};
    return made;
}

// The plan of the effects, on the recording's clock before the trim: each is looked at in its
// middle, clear of its way in and out, and none overlaps another on the screen. Rectangles and
// points are fractions of the recorded screen, symmetric top to bottom.
struct Planned {
    // Before every effect, once the pattern shows.
    double plainAt = 3.0;
    QRectF zoomWindow{0.1, 0.25, 0.5, 0.5};
    double zoomAt = 4.5;
    double hiddenCameraAt = 4.5;
    QRectF focusRect{0.55, 0.25, 0.3, 0.5};
    double focusAt = 7.0;
    double subtitleAt = 8.5;
    QPointF moveCentre{0.7, 0.5};
    QSizeF moveSize{0.5, 0.5};
    double moveAt = 10.0;
    double fullscreenCameraAt = 12.5;

    QRectF moveWindow() const
    {
        return {moveCentre.x() - moveSize.width() / 2, moveCentre.y() - moveSize.height() / 2, moveSize.width(),
                moveSize.height()};
    }
};
constexpr std::chrono::seconds recordedLength{15};

// Where the recorded screen lies in an exported frame that shows the pattern: from the left end
// of its black bar to the right end of its white one across the middle, and from the tray's
// black strip down to the foot of the black bar.
std::optional<QRect> screenArea(const QImage& frame)
{
    const auto black = [](QRgb pixel) { return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40; };
    const auto white = [](QRgb pixel) { return qRed(pixel) > 215 && qGreen(pixel) > 215 && qBlue(pixel) > 215; };
    const int y = frame.height() / 2;
    int left = 0, right = frame.width() - 1, top = 0, bottom = frame.height() - 1;
    while (left < right && !black(frame.pixel(left, y))) ++left;
    while (right > left && !white(frame.pixel(right, y))) --right;
    const int x = left + 4;
    if (x >= frame.width()) return std::nullopt;
    while (top < bottom && !black(frame.pixel(x, top))) ++top;
    while (bottom > top && !black(frame.pixel(x, bottom))) --bottom;
    if (right - left < frame.width() / 2 || bottom - top < frame.height() / 2) return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect within(const QRect& area, const QRectF& fractions)
{
    return QRectF(area.x() + fractions.x() * area.width(), area.y() + fractions.y() * area.height(),
                  fractions.width() * area.width(), fractions.height() * area.height())
        .toRect();
}

class CameraCommentEffectsTest : public CameraCommentProgramTest {
protected:
    // What the timeline's rows will write: stored in the package while the program is closed, as
    // the program stores what its rows edit.
    static void writeEffects(const std::filesystem::path& package, const Planned& plan)
    {
        CorvaneDocument document;
        document.setDocumentUrl(package);
        SettingsObject look;
        look.update(document.snapshotSettings());
        look.setMovieEffects({
            effect("zoom", plan.zoomAt - 1, 2, {plan.zoomWindow}),
            effect("focus", plan.focusAt - 1, 2, {plan.focusRect}),
            effect("move", plan.moveAt - 1, 2, {QRectF(QPointF(), plan.moveSize)}, {plan.moveCentre}),
        });
        look.setVideoCommentEffetcs({
            effect("hide", plan.hiddenCameraAt - 1, 2),
            effect("fullscreen", plan.fullscreenCameraAt - 1, 2),
        });
        auto subtitles = std::make_shared<SubtitlesObject>();
        subtitles->subtitles.subtitles = {{at(plan.subtitleAt - 1), at(2), QStringLiteral("Hello from the camera")}};
        look.setSubtitles(subtitles);
        look.setHasSubstitles(true);
        document.setSnapshotSettings(look.snapshotSettings());
        ASSERT_TRUE(document.save(package));
    }

    // The begin marker dragged `seconds` on with the scissors, as a user trims.
    void trimStart(const QProcess& process, double seconds)
    {
        const auto rows = placeOf({"Video effects track"});
        ASSERT_TRUE(rows) << errors(process);
        ASSERT_TRUE(clickOn({"Trim movie"}));
        const auto marker = placeOf({"Begin marker"});
        ASSERT_TRUE(marker);
        const int from = marker->left() + marker->width() / 2;
        user.drag(from, marker->center().y(), from + int(seconds * pointsPerSecond), marker->center().y());
        QThread::msleep(500);
        ASSERT_TRUE(clickOn({"Trim movie"}));
    }

    // The start time stored in the package once it is `expected`, else the last one read.
    std::optional<qint64> savedStartTime(qint64 expected)
    {
        std::optional<qint64> stored;
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(200)) {
            forEachSavedDocument([&](CorvaneDocument& document) {
                SettingsObject look;
                look.update(document.snapshotSettings());
                if (document.contentData().contentType == ContentType::video) stored = look.startTime();
            });
            if (stored == expected) break;
        }
        return stored;
    }
};

TEST_F(CameraCommentEffectsTest, EachEffectShowsAtItsTimeInTheExportedTrimmedMovie)
{
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    const auto recording = recordWithCameraComment(*launched, recordedLength);
    ASSERT_TRUE(recording);
    ASSERT_TRUE(recording->movie.videoCommentAssetUrl) << "the camera was recorded";
    const auto comment = testing::probeVideo(recording->movie.videoCommentAssetUrl->toLocalFile().toStdString());
    ASSERT_TRUE(comment) << "ffprobe reads the camera comment";
    EXPECT_GT(comment->duration, recordedLength.count() - 3.0);
    const auto main = mainVideoOf(recording->movie);
    ASSERT_TRUE(main);
    launched->terminate();
    ASSERT_TRUE(finishes(*launched)) << errors(*launched);
    manager.reset();

    const Planned plan;
    // To be replaced by the timeline's effect and subtitle rows, driven as a user drives them.
    ASSERT_NO_FATAL_FAILURE(writeEffects(recording->package, plan));

    // Trimmed, the effects move back with the movie's start; closed, the trim is kept.
    QProcess* trimming = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(trimming));
    ASSERT_NO_FATAL_FAILURE(trimStart(*trimming, trimmed));
    ASSERT_EQ(savedStartTime(qint64(trimmed * timescale)), qint64(trimmed * timescale)) << errors(*trimming);
    trimming->terminate();
    ASSERT_TRUE(finishes(*trimming)) << errors(*trimming);
    manager.reset();

    QProcess* exporting = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(exporting));
    const auto exported = exportMovie(*exporting, "effects.mp4");
    ASSERT_TRUE(exported);
    const auto video = testing::probeVideo(*exported);
    ASSERT_TRUE(video) << "ffprobe reads the export";
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->height, 720);
    EXPECT_NEAR(video->duration, main->duration - trimmed, 0.1);

    // The frame shown at a time of the recording's clock, on the trimmed movie's.
    const auto frameAt = [&](double recordedSeconds) {
        const QImage frame = testing::decodedFrame(*exported, recordedSeconds - trimmed);
        if (const QByteArray shots = qgetenv("CORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
            frame.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("camera-comment-%1.png").arg(recordedSeconds)));
        return frame;
    };
    const auto cameraShare = [](const QImage& frame) { return testing::colourShare(frame, CameraStandInFeed::colour); };
    const QImage plain = frameAt(plan.plainAt);
    ASSERT_FALSE(plain.isNull());
    const auto area = screenArea(plain);
    ASSERT_TRUE(area) << "the pattern shows in the plain frame";
    EXPECT_GT(cameraShare(plain), 0.02) << "the camera bubble";
    EXPECT_LT(cameraShare(plain), 0.2);

    {
        SCOPED_TRACE("zoomed, the camera hidden");
        const QImage frame = frameAt(plan.zoomAt);
        EXPECT_LT(testing::zoomLikeness(plain, frame, testing::zoomSource(*area, plain.size(), plan.zoomWindow)), 0.35);
        EXPECT_LT(cameraShare(frame), 0.002);
    }
    {
        SCOPED_TRACE("focused");
        const QImage frame = frameAt(plan.focusAt);
        const auto dimmed = testing::dimming(plain, frame, within(*area, plan.focusRect), *area);
        EXPECT_GT(dimmed.inside, 0.9);
        EXPECT_LT(dimmed.outside, 0.7);
        EXPECT_GT(cameraShare(frame), 0.02) << "the camera back";
    }
    {
        SCOPED_TRACE("subtitled");
        const QImage frame = frameAt(plan.subtitleAt);
        // The text, in the default style, at the frame's foot.
        const int band = plain.height() / 12;
        const int above = plain.height() - band;
        EXPECT_GT(testing::changedShare(plain, frame, QRect(0, above, plain.width(), band)), 0.004);
        EXPECT_LT(testing::changedShare(plain, frame, QRect(0, 0, plain.width(), above)), 0.001) << "nothing else";
    }
    {
        SCOPED_TRACE("moved");
        const QImage frame = frameAt(plan.moveAt);
        EXPECT_LT(testing::zoomLikeness(plain, frame, testing::zoomSource(*area, plain.size(), plan.moveWindow())), 0.35);
    }
    {
        SCOPED_TRACE("the camera full screen");
        EXPECT_GT(cameraShare(frameAt(plan.fullscreenCameraAt)), 0.6);
    }
}

} // namespace
} // namespace corvane
