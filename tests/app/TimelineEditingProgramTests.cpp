// The timeline's rows of segments in the built program, edited as a user edits them: effects,
// camera effects and subtitles added from the rows' context menus, a segment's edge dragged and
// undone, a move's rectangle dragged on the preview, a subtitle typed in its popover, an
// annotation's segment moved; each checked in the saved package. Goldens of a selected zoom on
// the rows and the preview, and of the focus, follow-mouse and subtitle popovers.
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "tests/app/OverlayHandles.h"
#include "tests/app/TimelineProgramFixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::sanitizerScaled;
using testing::segmentText;
using namespace std::chrono_literals;

class TimelineEditingProgramTest : public testing::TimelineProgramFixture {
protected:
    // The popover of the gear of a segment, with the rows it came from, as the golden `name`.
    ::testing::AssertionResult gearOpensPopover(const QString& segment, const std::string& name, std::optional<QRect>& popover)
    {
        const auto tracks = placeOf({"Movie Tracks", "filler"});
        if (!tracks) return ::testing::AssertionFailure() << "no rows";
        popover = TimelineProgramFixture::gearOpensPopover(segment);
        if (!popover) return ::testing::AssertionFailure() << "no popover opened from the gear of " << segment.toStdString();
        const QRect part = popover->united(*tracks);
        return becomesGolden(name, [this, part] { return windows.screenshot().copy(part); });
    }
};

// "zoom" chosen from the menu of a right click on the effects row adds one zoom of 2 s centred
// where clicked. Its right edge dragged over several steps lengthens it by 1 s as one undo step:
// one Undo gives the 2 s back, a second one the row without it. A selected zoom shows its
// rectangle on the preview, as the golden shows; the forward-delete key removes it.
TEST_F(TimelineEditingProgramTest, AZoomAddedFromTheRowMenuIsCentredWhereClickedAndItsResizeIsOneUndoStep)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto row = rowPlace("Video effects");
    ASSERT_TRUE(row);

    ASSERT_TRUE(chooseFromRowMenu(*row, 5, 1)) << errors(process);
    const auto zoom = segmentPlace("Video effects", "zoom", "From 4.00 s for 2.00 s");
    ASSERT_TRUE(zoom) << segmentDescription("Video effects", "zoom").value_or("no segment").toStdString();
    EXPECT_EQ(zoom->left(), xAt(*row, 4));
    EXPECT_EQ(savedMovieEffects({"zoom 4.00+2.00"}), std::vector<std::string>{"zoom 4.00+2.00"}) << errors(process);

    // Pressed 4 points inside the right edge; 80 points on in ten steps, each written.
    const int edge = zoom->left() + zoom->width() - 4;
    drag({edge, zoom->center().y()}, {edge + pointsPerSecond, zoom->center().y()});
    EXPECT_TRUE(segmentPlace("Video effects", "zoom", "From 4.00 s for 3.00 s, selected"));
    EXPECT_EQ(savedMovieEffects({"zoom 4.00+3.00"}), std::vector<std::string>{"zoom 4.00+3.00"});

    chord({XK_Control_L}, XK_z);
    EXPECT_TRUE(segmentPlace("Video effects", "zoom", "From 4.00 s for 2.00 s"));
    EXPECT_EQ(savedMovieEffects({"zoom 4.00+2.00"}), std::vector<std::string>{"zoom 4.00+2.00"}) << "one Undo, the whole drag";
    chord({XK_Control_L}, XK_z);
    EXPECT_EQ(savedMovieEffects({}), std::vector<std::string>{}) << "a second Undo, the adding";
    chord({XK_Control_L, XK_Shift_L}, XK_z);
    const auto back = segmentPlace("Video effects", "zoom", "From 4.00 s for 2.00 s");
    ASSERT_TRUE(back);
    EXPECT_EQ(savedMovieEffects({"zoom 4.00+2.00"}), std::vector<std::string>{"zoom 4.00+2.00"}) << "Redo";

    // Selected with a click, it shows its rectangle on the preview.
    user.click(back->center().x(), back->center().y());
    ASSERT_TRUE(segmentPlace("Video effects", "zoom", "From 4.00 s for 2.00 s, selected"));
    restPointer();
    EXPECT_TRUE(becomesGolden("timeline-zoom-selected"));

    chord({}, XK_Delete);
    EXPECT_EQ(savedMovieEffects({}), std::vector<std::string>{}) << errors(process);
    bool gone = false;
    for (const QDeadlineTimer deadline(sanitizerScaled(5s).count()); !gone && !deadline.hasExpired(); QThread::msleep(100))
        gone = !segmentDescription("Video effects", "zoom");
    EXPECT_TRUE(gone) << "the zoom's segment left its row";
}

// A focus's and a follow-mouse's gear open their settings in a popover beside the segment, as
// the goldens show, its sliders found through the accessibility tree; Escape closes each.
TEST_F(TimelineEditingProgramTest, TheFocusAndFollowMouseGearsOpenTheirSettingsBesideTheSegment)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto row = rowPlace("Video effects");
    ASSERT_TRUE(row);
    struct Kind {
        const char* name;
        int item;
        int second;
        std::vector<const char*> sliders;
    };
    for (const Kind& kind : {Kind{"focus", 4, 3, {"Corner radius", "Dimmed value"}}, Kind{"followmouse", 3, 9, {"Zoom"}}}) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(chooseFromRowMenu(*row, kind.second, kind.item)) << errors(process);
        ASSERT_TRUE(segmentPlace("Video effects", kind.name)) << errors(process);
        std::optional<QRect> popover;
        EXPECT_TRUE(gearOpensPopover(kind.name, std::string("timeline-") + kind.name + "-settings", popover));
        for (const char* slider : kind.sliders)
            EXPECT_TRUE(placeOf({slider, "slider", "Segment settings"})) << slider << errors(process);
        chord({}, XK_Escape);
        // A click while it shows would only close it.
        ASSERT_TRUE(noneShown({"Segment settings", "frame"}, 10s)) << "Escape closes the popover";
    }
}

// The camera row's "appear" adds a camera effect of 1 s centred where clicked.
TEST_F(TimelineEditingProgramTest, TheCameraRowAddsAnAppearance)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto row = rowPlace("Audio/Video comments");
    ASSERT_TRUE(row) << "the camera row shows by default";
    ASSERT_TRUE(chooseFromRowMenu(*row, 3, 1)) << errors(process);
    EXPECT_TRUE(segmentPlace("Audio/Video comments", "appear", "From 2.50 s for 1.00 s"));
    EXPECT_EQ(savedCameraEffects({"appear 2.50+1.00"}), std::vector<std::string>{"appear 2.50+1.00"}) << errors(process);
    EXPECT_EQ(savedMovieEffects({}), std::vector<std::string>{}) << "the main video's effects untouched";
}

// "Add subtitle…" adds a half-second "<Text>"; its gear opens the editor, where typed text is
// kept when the popover closes: the package stores it, and the segment shows it.
TEST_F(TimelineEditingProgramTest, ASubtitleTypedInItsPopoverIsStoredAndShownOnItsSegment)
{
    changeDocumentSettings([](SettingsObject& look) { look.setHasSubstitles(true); });
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto row = rowPlace("Subtitles");
    ASSERT_TRUE(row) << "the subtitles row shows while the document has subtitles";
    ASSERT_TRUE(chooseFromRowMenu(*row, 3, 1)) << errors(process);
    ASSERT_TRUE(segmentPlace("Subtitles", "<Text>", "From 2.75 s for 0.50 s"))
        << "the row, first at " << row->x() << "," << row->y() << ", is " << rowContents("Subtitles")
        << "; windows: " << programWindows() << errors(process);

    std::optional<QRect> popover;
    EXPECT_TRUE(gearOpensPopover("<Text>", "timeline-subtitle-settings", popover));
    ASSERT_TRUE(popover);
    // The editor has the keys as soon as the popover opens.
    chord({XK_Control_L}, XK_a);
    for (const char* c = "hello there"; *c; ++c) chord({}, std::uint32_t(*c));
    chord({}, XK_Escape);

    EXPECT_TRUE(segmentPlace("Subtitles", "hello there", "From 2.75 s for 0.50 s")) << errors(process);
    const auto subtitles = [](SettingsObject& look) {
        std::vector<std::string> texts;
        if (look.subtitles())
            for (const Subtitle& subtitle : look.subtitles()->subtitles.subtitles)
                texts.push_back(segmentText(subtitle.text, subtitle.startTime, subtitle.duration));
        return texts;
    };
    const std::vector<std::string> expected{"hello there 2.75+0.50"};
    EXPECT_EQ(savedUntil<std::vector<std::string>>(subtitles, expected), expected) << errors(process);
}

// A rectangle annotation made with the toolbar's shape menu shows its second on the annotations
// row; its segment dragged 2 s on moves the annotation's start there.
TEST_F(TimelineEditingProgramTest, AnAnnotationsSegmentDraggedOnTheRowMovesItsStart)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto shape = placeOf({"Shape", "button menu", "main"});
    ASSERT_TRUE(shape) << errors(process);
    // The rectangle, second in the menu of the button's arrow.
    user.click(shape->right() - 4, shape->center().y());
    ASSERT_TRUE(chooseFromOpenedMenu(2)) << errors(process);
    const auto segment = segmentPlace("Annotations", "Segment", "From 0.00 s for 1.00 s");
    ASSERT_TRUE(segment) << "the annotations row shows the new annotation; " << errors(process);

    drag(segment->center(), segment->center() + QPoint(2 * pointsPerSecond, 0));
    EXPECT_TRUE(segmentPlace("Annotations", "Segment", "From 2.00 s for 1.00 s"));
    const auto starts = [](SettingsObject& look) {
        std::vector<double> seconds;
        for (const auto& annotation : look.annotations())
            if (annotation) seconds.push_back(annotation->startTime.seconds());
        return seconds;
    };
    EXPECT_EQ(savedUntil<std::vector<double>>(starts, {2.0}), std::vector<double>{2.0}) << errors(process);
}

// A selected move shows its rectangle on the preview; the rectangle dragged there carries the
// move's path: the stored first point follows the rectangle's centre, the second stays.
TEST_F(TimelineEditingProgramTest, AMovesRectangleDraggedOnThePreviewCarriesItsPath)
{
    QProcess& process = launchOnRecording();
    ASSERT_TRUE(application);
    const auto row = rowPlace("Video effects");
    ASSERT_TRUE(row);
    ASSERT_TRUE(chooseFromRowMenu(*row, 6, 2)) << errors(process);
    const auto move = segmentPlace("Video effects", "move", "From 5.00 s for 2.00 s");
    ASSERT_TRUE(move) << errors(process);
    user.click(move->center().x(), move->center().y());
    restPointer();

    // The new move's rectangle is the middle half of the video, y up: its handles tell where the
    // video lies on the screen.
    const std::vector<QPointF> handles = shownHandles(8);
    keepScreenshot("timeline-move-selected");
    ASSERT_GE(handles.size(), 8u) << "the rectangle's handles, and the path's";
    const QRectF frame = testing::boundsOf(handles);
    const QRectF video(frame.left() - frame.width() / 2, frame.top() - frame.height() / 2, 2 * frame.width(),
                       2 * frame.height());
    const auto at = [&](double x, double y) {
        return QPointF(video.left() + x * video.width(), video.bottom() - y * video.height()).toPoint();
    };

    // Grabbed inside, away from the path's line, and dragged a tenth right and a tenth down.
    drag(at(0.65, 0.35), at(0.75, 0.25));
    const auto stored = [](SettingsObject& look) {
        std::vector<double> numbers;
        for (const auto& effect : look.movieEffects()) {
            if (!effect || effect->effectName != "move" || effect->rectValues.empty()) continue;
            const QRectF& rect = effect->rectValues.front();
            numbers = {rect.x(), rect.y(), rect.width(), rect.height()};
            for (const QPointF& point : effect->pointValues) numbers.insert(numbers.end(), {point.x(), point.y()});
        }
        return numbers;
    };
    const std::vector<double> expected{0.35, 0.15, 0.5, 0.5, 0.6, 0.4, 0.5, 0.5};
    const auto near = [&](const std::vector<double>& numbers) {
        if (numbers.size() != expected.size()) return false;
        for (std::size_t index = 0; index < numbers.size(); ++index)
            if (std::abs(numbers[index] - expected[index]) > 3 / video.width()) return false;
        return true;
    };
    const std::vector<double> numbers = savedWhen<std::vector<double>>(stored, near).value_or(std::vector<double>{});
    EXPECT_TRUE(near(numbers)) << ::testing::PrintToString(numbers) << errors(process);
}

} // namespace
} // namespace corvane
