// A recording with a camera comment through the whole road of the built program: recorded with
// the pointer resting on the screen, given timed effects on the screen and on the camera bubble
// and a subtitle through the timeline's rows (their menus, popovers and the preview's overlay),
// trimmed with the begin marker, closed and opened again, exported as MP4. Each effect shows in
// the exported frames in its middle and is gone shortly after its end, on the recording's clock:
// the trim moved it with the movie. The file is as long as the trimmed movie.
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "tests/app/CameraCommentProgramTest.h"
#include "tests/app/MovieFrameChecks.h"
#include "tests/app/TimelineRowsDriving.h"
#include "tests/support/ProbedVideo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::CameraCommentProgramTest;
using testing::CameraStandInFeed;

// The movie's time scale.
constexpr qint64 timescale = 600;
// The begin marker is dragged a second on.
constexpr double trimmed = 1.0;
constexpr std::chrono::milliseconds recordedLength{16500};
// Where the pointer rests while the take runs, on the screen of 1280 x 800.
constexpr QPoint pointerPlace{400, 500};
constexpr QSizeF screenSize{1280, 800};

RationalTime at(double seconds) { return RationalTime(qint64(std::lround(seconds * timescale)), timescale); }

// When an effect or a subtitle is, on the recording's clock before the trim.
struct Span {
    double start = 0;
    double duration = 2;
    double middle() const { return start + duration / 2; }
    // Clear of the way out, and before the next one comes in.
    double after() const { return start + duration + 0.4; }
};

// The effects, one after the other with room between them, as the rows add them: each centred
// where the row's menu was opened, for the length that a new one of its kind has. They fit in
// what the rows show without scrolling.
struct Planned {
    // Before every effect; the take shows the pattern from its start.
    double plainAt = 2.0;
    Span zoom{2.5}; // with the camera hidden
    Span appear{5.0, 1.0};
    Span focus{6.5};
    Span subtitle{9.0, 0.5};
    Span followMouse{10.0};
    Span move{12.5};
};

// The rows' menus, by the place of each item.
constexpr int zoomItem = 1, moveItem = 2, followMouseItem = 3, focusItem = 4;
constexpr int appearItem = 1, hideItem = 3;
constexpr int addSubtitleItem = 1;
constexpr char subtitleText[] = "hello from the camera";

// A stored rectangle of the video, y up, as fractions of it from its top-left corner.
QRectF fromTop(const QRectF& stored) { return {stored.x(), 1 - stored.y() - stored.height(), stored.width(), stored.height()}; }

// The window that the rows' edits left to each effect, read back from the package: fractions of
// the recorded screen from its top-left corner.
struct StoredWindows {
    QRectF zoom, focus, move;
    double followZoom = 0;
};

std::optional<StoredWindows> storedWindows(SettingsObject& look)
{
    StoredWindows result;
    int found = 0;
    for (const auto& effect : look.movieEffects()) {
        if (!effect) continue;
        const auto rect = [&] { return effect->rectValues.empty() ? QRectF() : fromTop(effect->rectValues.front()); };
        if (effect->effectName == "zoom") result.zoom = rect(), ++found;
        if (effect->effectName == "focus") result.focus = rect(), ++found;
        if (effect->effectName == "followmouse" && !effect->floatValues.empty())
            result.followZoom = effect->floatValues.front(), ++found;
        // Halfway along its path: between its two points, y up.
        if (effect->effectName == "move" && effect->pointValues.size() == 2 && !effect->rectValues.empty()) {
            const QPointF centre = (effect->pointValues[0] + effect->pointValues[1]) / 2;
            const QSizeF size = effect->rectValues.front().size();
            result.move = QRectF(centre.x() - size.width() / 2, 1 - centre.y() - size.height() / 2, size.width(),
                                  size.height());
            ++found;
        }
    }
    if (found != 4) return std::nullopt;
    return result;
}

// What a follow-mouse effect of the zoom shows while the pointer rests: a window of the screen
// around the pointer, as much smaller as it zooms, kept inside the screen.
QRectF followedWindow(double zoom)
{
    const QSizeF size(1 / zoom, 1 / zoom);
    const double x = std::clamp(pointerPlace.x() / screenSize.width() - size.width() / 2, 0.0, 1 - size.width());
    const double y = std::clamp(pointerPlace.y() / screenSize.height() - size.height() / 2, 0.0, 1 - size.height());
    return {QPointF(x, y), size};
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

class CameraCommentEffectsTest : public testing::TimelineRowsDriving<CameraCommentProgramTest> {
protected:
    // The plan's effects and subtitle added from the rows' menus, the subtitle typed and the
    // follow-mouse's zoom set in their popovers, the move's rectangle dragged on the preview; the
    // windows that these edits left, as the package stores them.
    void giveEffects(const QProcess& process, const Planned& plan, StoredWindows& stored)
    {
        // The subtitles row shows once the document has subtitles: the switch of their panel, in
        // the sidebar opened for it and closed again, so that the rows have the window's width.
        ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(process);
        ASSERT_TRUE(act({"Subtitles", "check box", "Subtitles"}, "Toggle")) << errors(process);
        keepScreenshot("camera-comment-2-subtitles");
        ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(process);
        ASSERT_TRUE(rowPlace("Subtitles")) << errors(process);
        QThread::msleep(500); // the rows widen again as the sidebar closes
        const struct {
            const char* row;
            int item;
            Span span;
            const char* name;
        } additions[] = {
            {"Video effects", zoomItem, plan.zoom, "zoom"},
            {"Audio/Video comments", hideItem, plan.zoom, "hide"},
            {"Audio/Video comments", appearItem, plan.appear, "appear"},
            {"Video effects", focusItem, plan.focus, "focus"},
            {"Subtitles", addSubtitleItem, plan.subtitle, "<Text>"},
            {"Video effects", followMouseItem, plan.followMouse, "followmouse"},
            {"Video effects", moveItem, plan.move, "move"},
        };
        for (const auto& addition : additions) {
            SCOPED_TRACE(addition.name);
            const auto row = rowPlace(addition.row);
            ASSERT_TRUE(row) << errors(process);
            ASSERT_TRUE(chooseFromRowMenu(*row, addition.span.middle(), addition.item)) << errors(process);
            ASSERT_TRUE(segmentPlaceNear(addition.row, addition.name, addition.span.start, addition.span.duration))
                << segmentDescription(addition.row, addition.name).value_or("no segment").toStdString() << errors(process);
        }
        ASSERT_NO_FATAL_FAILURE(typeSubtitle(process));
        ASSERT_NO_FATAL_FAILURE(zoomFollowingTheMouse(process));
        ASSERT_NO_FATAL_FAILURE(dragMoveRectangle(process));

        // The recording's length is not a whole number of the rows' points, so their scale is not
        // quite 80 points a second: a time clicked on them is stored a few thousandths away.
        constexpr int decimals = 1;
        const std::vector<std::string> movieEffects{
            testing::segmentText("zoom", at(plan.zoom.start), at(plan.zoom.duration), decimals),
            testing::segmentText("focus", at(plan.focus.start), at(plan.focus.duration), decimals),
            testing::segmentText("followmouse", at(plan.followMouse.start), at(plan.followMouse.duration), decimals),
            testing::segmentText("move", at(plan.move.start), at(plan.move.duration), decimals)};
        EXPECT_EQ(savedMovieEffects(movieEffects, decimals), movieEffects) << "in the order they were added";
        const std::vector<std::string> cameraEffects{
            testing::segmentText("hide", at(plan.zoom.start), at(plan.zoom.duration), decimals),
            testing::segmentText("appear", at(plan.appear.start), at(plan.appear.duration), decimals)};
        EXPECT_EQ(savedCameraEffects(cameraEffects, decimals), cameraEffects);
        const std::vector<std::string> subtitles{
            testing::segmentText(subtitleText, at(plan.subtitle.start), at(plan.subtitle.duration), decimals)};
        EXPECT_EQ(savedUntil<std::vector<std::string>>(
                      [](SettingsObject& look) {
                          std::vector<std::string> texts;
                          if (look.hasSubstitles() && look.subtitles())
                              for (const Subtitle& subtitle : look.subtitles()->subtitles.subtitles)
                                  texts.push_back(testing::segmentText(subtitle.text, subtitle.startTime, subtitle.duration, decimals));
                          return texts;
                      },
                      subtitles),
                  subtitles);

        const auto near = [](const QRectF& a, const QRectF& b) {
            return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 &&
                   std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
        };
        // A new zoom and focus take the middle half; the move's window goes halfway from where
        // its rectangle was dragged (a sixth right and a sixth down) back to the middle. The
        // drag's last write may reach the package after the earlier edits: wait for it.
        const QRectF middle(0.25, 0.25, 0.5, 0.5);
        const QRectF moved(0.25 + 1 / 12.0, 0.25 + 1 / 12.0, 0.5, 0.5);
        const auto readBack = savedWhen<std::optional<StoredWindows>>(
            storedWindows, [&](const std::optional<StoredWindows>& read) {
                return read && read->followZoom > 1 && near(read->move, moved);
            });
        ASSERT_TRUE(readBack && *readBack) << "every effect's window stored";
        stored = **readBack;
        EXPECT_TRUE(near(stored.zoom, middle));
        EXPECT_TRUE(near(stored.focus, middle));
        EXPECT_TRUE(near(stored.move, moved))
            << stored.move.x() << ", " << stored.move.y() << " " << stored.move.width() << "x" << stored.move.height();
        EXPECT_GT(stored.followZoom, 1.5);
        EXPECT_LT(stored.followZoom, 4.0);
    }

    void typeSubtitle(const QProcess& process)
    {
        ASSERT_TRUE(gearOpensPopover("<Text>")) << errors(process);
        // The editor has the keys as soon as the popover opens.
        chord({XK_Control_L}, XK_a);
        for (const char* c = subtitleText; *c; ++c) chord({}, std::uint32_t(*c));
        chord({}, XK_Escape);
        ASSERT_TRUE(segmentPlace("Subtitles", subtitleText)) << errors(process);
    }

    // The zoom slider of the follow-mouse's popover dragged from its least, 1, a sixth of its way
    // on: about 2.5.
    void zoomFollowingTheMouse(const QProcess& process)
    {
        ASSERT_TRUE(gearOpensPopover("followmouse")) << errors(process);
        const auto slider = placeOf({"Zoom", "slider", "Segment settings"});
        ASSERT_TRUE(slider) << errors(process);
        const QPoint handle(slider->left() + 5, slider->center().y());
        drag(handle, handle + QPoint(slider->width() / 6, 0));
        chord({}, XK_Escape);
    }

    // The move selected on its row shows its rectangle, the middle half of the video, on the
    // preview; dragged a sixth right and a sixth down, its path's first point follows.
    void dragMoveRectangle(const QProcess& process)
    {
        const auto move = segmentPlace("Video effects", "move");
        ASSERT_TRUE(move) << errors(process);
        user.click(move->center().x(), move->center().y());
        restPointer();
        const std::vector<QPointF> handles = shownHandles(8);
        keepScreenshot("camera-comment-move-selected");
        ASSERT_GE(handles.size(), 8u) << "the rectangle's handles, and the path's";
        const QRectF frame = testing::boundsOf(handles);
        const QRectF video(frame.left() - frame.width() / 2, frame.top() - frame.height() / 2, 2 * frame.width(),
                           2 * frame.height());
        const auto place = [&](double x, double y) {
            return QPointF(video.left() + x * video.width(), video.bottom() - y * video.height()).toPoint();
        };
        drag(place(0.65, 0.35), place(0.65 + 1 / 6.0, 0.35 - 1 / 6.0));
        restPointer();
        keepScreenshot("camera-comment-move-dragged");
    }

    // The begin marker dragged `seconds` on with the scissors, as a user trims.
    void trimStart(const QProcess& process, double seconds)
    {
        ASSERT_TRUE(rowPlace("Video effects")) << errors(process);
        ASSERT_TRUE(clickOn({"Trim movie"}));
        const auto marker = placeOf({"Begin marker"});
        ASSERT_TRUE(marker);
        const int from = marker->left() + marker->width() / 2;
        user.drag(from, marker->center().y(), from + int(seconds * pointsPerSecond), marker->center().y());
        QThread::msleep(500);
        ASSERT_TRUE(clickOn({"Trim movie"}));
    }
};

TEST_F(CameraCommentEffectsTest, EachEffectShowsAtItsTimeInTheExportedTrimmedMovie)
{
    QProcess* launched = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(launched));
    const auto recording = recordWithCameraComment(*launched, recordedLength, pointerPlace);
    ASSERT_TRUE(recording);
    ASSERT_TRUE(recording->movie.videoCommentAssetUrl) << "the camera was recorded";
    const auto comment = testing::probeVideo(recording->movie.videoCommentAssetUrl->toLocalFile().toStdString());
    ASSERT_TRUE(comment) << "ffprobe reads the camera comment";
    EXPECT_GT(comment->duration, recordedLength.count() / 1000.0 - 3.0);
    const auto main = mainVideoOf(recording->movie);
    ASSERT_TRUE(main);
    const Planned plan;
    ASSERT_GT(main->duration, plan.move.after() + 0.2) << "the take lasts past the last effect";
    launched->terminate();
    ASSERT_TRUE(finishes(*launched)) << errors(*launched);
    manager.reset();

    // Edited on the rows and trimmed: the effects move back with the movie's start; closed, all
    // is kept.
    QProcess* editing = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchWithTray(editing));
    ASSERT_TRUE(control({"Play"})) << errors(*editing);
    ASSERT_TRUE(pictureShown()) << errors(*editing);
    StoredWindows stored;
    ASSERT_NO_FATAL_FAILURE(giveEffects(*editing, plan, stored));
    ASSERT_NO_FATAL_FAILURE(trimStart(*editing, trimmed));
    const auto startTime = savedUntil<qint64>([](SettingsObject& look) { return look.startTime(); },
                                              qint64(trimmed * timescale));
    ASSERT_EQ(startTime, qint64(trimmed * timescale)) << errors(*editing);
    editing->terminate();
    ASSERT_TRUE(finishes(*editing)) << errors(*editing);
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
    const auto zoomedTo = [&](const QImage& frame, const QRectF& window) {
        EXPECT_LT(testing::zoomLikeness(plain, frame, testing::zoomSource(*area, plain.size(), window)), 0.35);
    };

    const struct {
        const char* what;
        Span span;
        // When it is looked at: its middle, unless told.
        std::optional<double> during;
        std::function<void(const QImage&)> showsIn;
    } effects[] = {
        {"zoomed, the camera hidden", plan.zoom, std::nullopt,
         [&](const QImage& frame) {
             zoomedTo(frame, stored.zoom);
             EXPECT_LT(cameraShare(frame), 0.002);
         }},
        // A quarter of its way in, the bubble is mostly see-through.
        {"the camera appearing", plan.appear, plan.appear.start + plan.appear.duration / 4,
         [&](const QImage& frame) { EXPECT_LT(cameraShare(frame), cameraShare(plain) / 2); }},
        {"focused", plan.focus, std::nullopt,
         [&](const QImage& frame) {
             const auto dimmed = testing::dimming(plain, frame, within(*area, stored.focus), *area);
             EXPECT_GT(dimmed.inside, 0.9);
             EXPECT_LT(dimmed.outside, 0.7);
         }},
        {"subtitled", plan.subtitle, std::nullopt,
         [&](const QImage& frame) {
             EXPECT_GT(testing::changedShare(plain, frame, foot), 0.004);
             EXPECT_LT(testing::changedShare(plain, frame, aboveFoot), 0.001) << "nothing else";
         }},
        {"following the mouse", plan.followMouse, std::nullopt,
         [&](const QImage& frame) { zoomedTo(frame, followedWindow(stored.followZoom)); }},
        {"moved", plan.move, std::nullopt, [&](const QImage& frame) { zoomedTo(frame, stored.move); }},
    };
    for (const auto& shown : effects) {
        SCOPED_TRACE(shown.what);
        const QImage during = frameAt(shown.during.value_or(shown.span.middle()));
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
