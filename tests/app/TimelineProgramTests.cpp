// The timeline of a recording in the built program, driven as a user drives it: the rows' length,
// playing and pausing with Space, the frame under the hovering pointer, the trim of the begin
// marker with its undo, its save and its return after a restart; goldens of the timeline and the
// player while paused after playing and while trimmed.
#include "Corvane/settings/SettingsObject.h"
#include "tests/app/TimelineProgramFixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::AccessibleState;
using testing::sanitizerScaled;
using namespace std::chrono_literals;

// The seconds at which the recording's frames are decoded for comparison with what the player shows.
constexpr int referenceSeconds[] = {0, 2, 3, 5, 6, 7, 9};

// How far apart two pictures of one size are: the mean difference of their components.
double distance(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size()) return 1e9;
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            sum += std::abs(qRed(l[x]) - qRed(r[x])) + std::abs(qGreen(l[x]) - qGreen(r[x])) +
                   std::abs(qBlue(l[x]) - qBlue(r[x]));
    }
    return sum / (3.0 * left.width() * left.height());
}

// The x that a marker or cursor stands for: the middle of its even width.
int middle(const QRect& place) { return place.left() + place.width() / 2; }

// A small copy, so that comparisons look at the picture rather than at scaling and coding noise.
QImage thumbnail(const QImage& picture) { return picture.scaled(128, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }

class TimelineProgramTest : public testing::TimelineProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        TimelineProgramFixture::SetUpTestSuite();
        references = new std::map<int, QImage>;
        for (const int second : referenceSeconds) {
            const QString frame = recordingFolder->filePath(QStringLiteral("frame-%1.png").arg(second));
            const std::string decode = "ffmpeg -v error -y -ss " + std::to_string(second) + " -i '" + recordingPath() +
                                       "' -frames:v 1 -update 1 '" + frame.toStdString() + "'";
            if (std::system(decode.c_str()) == 0) (*references)[second] = thumbnail(QImage(frame));
        }
    }
    static void TearDownTestSuite()
    {
        delete references;
        references = nullptr;
        TimelineProgramFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        ASSERT_EQ(references->size(), std::size(referenceSeconds)) << "ffmpeg decoded the reference frames";
        TimelineProgramFixture::SetUp();
    }

    // What the player shows.
    QImage shownMovie()
    {
        const auto place = placeOf({"Movie"});
        return place ? windows.screenshot().copy(*place) : QImage();
    }
    // The shown movie once it has held still, after it has first moved away from `unlike` if it
    // does in time.
    QImage settledMovie(const QImage& unlike = {})
    {
        for (const QDeadlineTimer deadline(sanitizerScaled(10s).count()); !unlike.isNull() && !deadline.hasExpired();
             QThread::msleep(100))
            if (shownMovie() != unlike) break;
        QImage last;
        int same = 0;
        for (const QDeadlineTimer deadline(sanitizerScaled(15s).count()); !deadline.hasExpired() && same < 3;
             QThread::msleep(150)) {
            const QImage now = shownMovie();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return same >= 3 ? last : QImage();
    }
    // The second of the reference frame nearest to the shown frame: its video area, fitted into
    // the player's view as the view fits it.
    int nearestSecond(const QImage& shown) const
    {
        const QSize fitted = QSize(1280, 720).scaled(shown.size(), Qt::KeepAspectRatio);
        const QImage video = shown.copy(QRect(QPoint((shown.width() - fitted.width()) / 2,
                                                     (shown.height() - fitted.height()) / 2),
                                              fitted));
        const QImage small = thumbnail(video);
        int nearest = -1;
        double best = 1e9;
        for (const auto& [second, reference] : *references)
            if (const double away = distance(small, reference); away < best) {
                best = away;
                nearest = second;
            }
        return nearest;
    }

    // The shown rows of the timeline, by their names, with their places on the screen.
    std::map<QString, QRect> shownRows()
    {
        std::map<QString, QRect> rows;
        for (const auto& node : tree->findAll(*application, {"", "", "Movie tracks", true})) {
            const auto name = tree->name(node);
            if (!name || !name->endsWith(QLatin1String(" track"))) continue;
            const auto states = tree->states(node);
            const auto extents = tree->extents(node);
            if (states && states->has(AccessibleState::showing) && extents) rows[*name] = *extents;
        }
        return rows;
    }
    // The begin marker's left edge once it is at `expected`, else the last one seen.
    std::optional<int> beginMarkerLeft(int expected)
    {
        std::optional<int> left;
        for (const QDeadlineTimer deadline(sanitizerScaled(10s).count()); !deadline.hasExpired(); QThread::msleep(100)) {
            if (const auto marker = tree->shownNamed(*application, "Begin marker"))
                if (const auto extents = tree->extents(*marker)) left = extents->left();
            if (left == expected) break;
        }
        return left;
    }
    // The rows' width once it is `expected`, else the last one seen.
    std::optional<int> rowsWidth(int expected)
    {
        std::optional<int> width;
        for (const QDeadlineTimer deadline(sanitizerScaled(10s).count()); !deadline.hasExpired(); QThread::msleep(100)) {
            if (const auto row = tree->find(*application, {"Video effects track"}))
                if (const auto extents = tree->extents(*row)) width = extents->width();
            if (width == expected) break;
        }
        return width;
    }

    // The start time stored in the package once it is `expected`, else the last one read.
    std::optional<qint64> savedStartTime(qint64 expected)
    {
        return savedUntil<qint64>([](SettingsObject& look) { return look.startTime(); }, expected);
    }

    static inline std::map<int, QImage>* references = nullptr;
};

// The rows are the movie's length at 80 points a second. Space, through the editor's keys, plays:
// the button says so and the frames move on; Space again pauses, and the frame stays. Paused,
// the play marker dragged to 2 s shows the frame there, as the golden shows it.
TEST_F(TimelineProgramTest, SpacePlaysAndPausesAlongRowsAsLongAsTheMovie)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const std::map<QString, QRect> rows = shownRows();
    ASSERT_EQ(rows.size(), 2u) << "the comments' and the effects' rows; the others are switched off";
    for (const auto& [name, place] : rows) EXPECT_EQ(place.width(), recordedSeconds * pointsPerSecond) << name.toStdString();
    const int start = rows.begin()->second.left();
    const QImage first = settledMovie();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(nearestSecond(first), 0);

    chord({}, XK_space);
    const auto pause = control({"Pause", "check box"});
    ASSERT_TRUE(pause) << "the button tells that the movie plays; " << errors(process);
    EXPECT_TRUE(tree->waitForState(*pause, AccessibleState::checked));
    bool moved = false;
    for (const QDeadlineTimer deadline(sanitizerScaled(10s).count()); !moved && !deadline.hasExpired(); QThread::msleep(100))
        moved = shownMovie() != first;
    EXPECT_TRUE(moved) << "the frames move on while it plays";

    chord({}, XK_space);
    ASSERT_TRUE(control({"Play", "check box"})) << "the button tells that it paused; " << errors(process);
    const QImage paused = settledMovie();
    ASSERT_FALSE(paused.isNull());
    const auto marker = placeOf({"Play marker"});
    ASSERT_TRUE(marker);
    EXPECT_GT(middle(*marker), start) << "the play marker went along";
    // Whatever would still move does so within a second.
    QThread::msleep(1000);
    EXPECT_EQ(shownMovie(), paused) << "the frame stays while paused";
    EXPECT_EQ(placeOf({"Play marker"}), marker);

    // The marker to the start (it stops there), then 2 s on: a known time for the golden.
    user.drag(middle(*marker), marker->center().y(), start - 60, marker->center().y());
    user.drag(start, marker->center().y(), start + 2 * pointsPerSecond, marker->center().y());
    restPointer();
    std::optional<QRect> dragged;
    for (const QDeadlineTimer deadline(sanitizerScaled(10s).count()); !deadline.hasExpired(); QThread::msleep(100))
        if (dragged = placeOf({"Play marker"}); dragged && middle(*dragged) == start + 2 * pointsPerSecond) break;
    ASSERT_TRUE(dragged);
    EXPECT_EQ(middle(*dragged), start + 2 * pointsPerSecond);
    const QImage atTwo = settledMovie(paused);
    EXPECT_EQ(nearestSecond(atTwo), 2);
    EXPECT_TRUE(becomesGolden("timeline-playing"));
}

// Hovering over the rows shows the frame under the pointer, with the red moving cursor there;
// leaving them shows the frame at the play marker again.
TEST_F(TimelineProgramTest, HoveringOverTheRowsShowsTheFrameUnderThePointer)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto rows = rowsPlace();
    ASSERT_TRUE(rows);
    QImage shown = settledMovie();
    ASSERT_EQ(nearestSecond(shown), 0);
    const int y = rows->center().y();
    for (const int second : {6, 3, 9}) {
        SCOPED_TRACE(second);
        const int x = rows->left() + second * pointsPerSecond;
        // Moves within the rows, as a pointer comes.
        user.movePointer(x - 20, y);
        QThread::msleep(50);
        user.movePointer(x, y);
        shown = settledMovie(shown);
        ASSERT_FALSE(shown.isNull()) << errors(process);
        EXPECT_EQ(nearestSecond(shown), second);
        const auto cursor = placeOf({"Moving cursor"});
        ASSERT_TRUE(cursor);
        EXPECT_EQ(middle(*cursor), x);
    }
    restPointer();
    shown = settledMovie(shown);
    EXPECT_EQ(nearestSecond(shown), 0) << "the frame at the play marker";
    const auto cursor = control({"Moving cursor"});
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(tree->waitForState(*cursor, AccessibleState::showing, false));
}

// With the scissors, the begin marker dragged 40 points on trims 0.5 s off the movie's start once
// the scissors are let go: the package stores the start, the rows shorten to the trimmed movie,
// and one Undo takes the whole drag back. A restarted program shows the trim again.
TEST_F(TimelineProgramTest, TheBeginMarkerTrimsTheMovieAsOneUndoStepThatOutlivesARestartAndAQuitWhileTrimming)
{
    QProcess& first = launchOnRecording();
    ASSERT_TRUE(application);
    const auto rows = rowsPlace();
    ASSERT_TRUE(rows);
    const int whole = recordedSeconds * pointsPerSecond;
    const int trimmed = whole - 40;

    ASSERT_TRUE(clickOn({"Trim movie"}));
    ASSERT_EQ(beginMarkerLeft(rows->left()), rows->left()) << errors(first);
    const auto marker = placeOf({"Begin marker"});
    ASSERT_TRUE(marker);
    user.drag(middle(*marker), marker->center().y(), middle(*marker) + 40, marker->center().y());
    restPointer();
    EXPECT_EQ(beginMarkerLeft(rows->left() + 40), rows->left() + 40);
    EXPECT_TRUE(becomesGolden("timeline-trimmed"));

    ASSERT_TRUE(clickOn({"Trim movie"}));
    EXPECT_EQ(rowsWidth(trimmed), trimmed);
    EXPECT_EQ(savedStartTime(timescale / 2), timescale / 2) << errors(first);

    // One Undo takes the whole drag back; Redo brings it again.
    chord({XK_Control_L}, XK_z);
    EXPECT_EQ(rowsWidth(whole), whole);
    EXPECT_EQ(savedStartTime(0), 0);
    chord({XK_Control_L, XK_Shift_L}, XK_z);
    EXPECT_EQ(rowsWidth(trimmed), trimmed);
    EXPECT_EQ(savedStartTime(timescale / 2), timescale / 2);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(90000) && first.exitStatus() == QProcess::NormalExit) << errors(first);
    QProcess& second = launchOnRecording();
    ASSERT_TRUE(application);
    EXPECT_EQ(rowsWidth(trimmed), trimmed) << errors(second);
    ASSERT_TRUE(clickOn({"Trim movie"}));
    EXPECT_EQ(beginMarkerLeft(rows->left() + 40), rows->left() + 40) << errors(second);

    // A trim still under way when the program is ended is kept.
    const auto moved = placeOf({"Begin marker"});
    ASSERT_TRUE(moved);
    user.drag(middle(*moved), moved->center().y(), middle(*moved) + 40, moved->center().y());
    restPointer();
    EXPECT_EQ(beginMarkerLeft(rows->left() + 80), rows->left() + 80);
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(90000) && second.exitStatus() == QProcess::NormalExit)
        << "exit " << second.exitCode() << " " << int(second.exitStatus()) << " " << errors(second);
    EXPECT_EQ(savedStartTime(timescale), timescale);
}

} // namespace
} // namespace corvane
