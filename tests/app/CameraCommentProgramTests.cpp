// A recording with a camera comment through the whole road of the built program: recorded, given
// timed effects on the screen and on the camera bubble and a subtitle, trimmed with the begin
// marker, closed and opened again, exported as MP4. Each effect shows in the exported frames in
// its middle and is gone half a second after its end, on the recording's clock: the trim moved
// it with the movie. The file is as long as the trimmed movie.
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "tests/app/CameraCommentProgramTest.h"
#include "tests/app/MovieFrameChecks.h"
#include "tests/support/ProbedVideo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {
namespace {

using testing::CameraCommentProgramTest;
using testing::CameraStandInFeed;

// The movie's time scale, and the timeline's: 80 points a second.
constexpr qint64 timescale = 600;
constexpr int pointsPerSecond = 80;
// The begin marker is dragged a second on.
constexpr double trimmed = 1.0;
constexpr std::chrono::seconds recordedLength{15};

RationalTime at(double seconds) { return RationalTime(qint64(std::lround(seconds * timescale)), timescale); }

// When an effect or a subtitle is, on the recording's clock before the trim.
struct Span {
    double start = 0;
    double duration = 1.5;
    double middle() const { return start + duration / 2; }
    // Clear of the way out.
    double after() const { return start + duration + 0.5; }
};

// The effects, one after the other with room between them. Rectangles and points are fractions
// of the recorded screen, symmetric top to bottom.
struct Planned {
    // Before every effect; the take shows the pattern from its start.
    double plainAt = 2.5;
    Span zoom{3.0};
    QRectF zoomWindow{0.1, 0.25, 0.5, 0.5};
    Span hiddenCamera{3.0};
    Span focus{5.5};
    QRectF focusRect{0.55, 0.25, 0.3, 0.5};
    Span subtitle{7.75};
    Span move{10.0};
    QPointF moveCentre{0.7, 0.5};
    QSizeF moveSize{0.5, 0.5};
    Span fullscreenCamera{12.25};

    QRectF moveWindow() const
    {
        return {moveCentre.x() - moveSize.width() / 2, moveCentre.y() - moveSize.height() / 2, moveSize.width(),
                moveSize.height()};
    }
};

std::shared_ptr<EffectSettings> effect(const char* name, const Span& span, std::vector<QRectF> rects = {},
                                       std::vector<QPointF> points = {})
{
    auto made = std::make_shared<EffectSettings>();
    made->effectName = QString::fromLatin1(name);
    made->startTime = at(span.start);
    made->duration = at(span.duration);
    made->rectValues = std::move(rects);
    made->pointValues = std::move(points);
    made->enterDuration = MediaTime{1, 4};
    made->exitDuration = MediaTime{1, 4};
    return made;
}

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
            effect("zoom", plan.zoom, {plan.zoomWindow}),
            effect("focus", plan.focus, {plan.focusRect}),
            effect("move", plan.move, {QRectF(QPointF(), plan.moveSize)}, {plan.moveCentre}),
        });
        look.setVideoCommentEffetcs({effect("hide", plan.hiddenCamera), effect("fullscreen", plan.fullscreenCamera)});
        auto subtitles = std::make_shared<SubtitlesObject>();
        subtitles->subtitles.subtitles = {
            {at(plan.subtitle.start), at(plan.subtitle.duration), QStringLiteral("Hello from the camera")}};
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
    // Where a subtitle in the default style shows: the frame's foot.
    const int footHeight = plain.height() / 12;
    const QRect foot(0, plain.height() - footHeight, plain.width(), footHeight);
    const QRect aboveFoot(0, 0, plain.width(), plain.height() - footHeight);

    const struct {
        const char* what;
        Span span;
        std::function<void(const QImage&)> showsIn;
    } effects[] = {
        {"zoomed, the camera hidden", plan.zoom,
         [&](const QImage& frame) {
             EXPECT_LT(testing::zoomLikeness(plain, frame, testing::zoomSource(*area, plain.size(), plan.zoomWindow)), 0.35);
             EXPECT_LT(cameraShare(frame), 0.002);
         }},
        {"focused", plan.focus,
         [&](const QImage& frame) {
             const auto dimmed = testing::dimming(plain, frame, within(*area, plan.focusRect), *area);
             EXPECT_GT(dimmed.inside, 0.9);
             EXPECT_LT(dimmed.outside, 0.7);
         }},
        {"subtitled", plan.subtitle,
         [&](const QImage& frame) {
             EXPECT_GT(testing::changedShare(plain, frame, foot), 0.004);
             EXPECT_LT(testing::changedShare(plain, frame, aboveFoot), 0.001) << "nothing else";
         }},
        {"moved", plan.move,
         [&](const QImage& frame) {
             EXPECT_LT(testing::zoomLikeness(plain, frame, testing::zoomSource(*area, plain.size(), plan.moveWindow())), 0.35);
         }},
        {"the camera full screen", plan.fullscreenCamera,
         [&](const QImage& frame) { EXPECT_GT(cameraShare(frame), 0.6); }},
    };
    for (const auto& shown : effects) {
        SCOPED_TRACE(shown.what);
        const QImage during = frameAt(shown.span.middle());
        ASSERT_FALSE(during.isNull());
        shown.showsIn(during);
        // Then the movie as it was, camera bubble and all, and no text.
        const QImage after = frameAt(shown.span.after());
        EXPECT_LT(testing::meanDifference(plain, after), 2.0) << "gone after its end";
        EXPECT_LT(testing::changedShare(plain, after, foot), 0.001) << "gone after its end";
    }
}

} // namespace
} // namespace corvane
