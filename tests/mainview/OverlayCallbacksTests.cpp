/*
 * Checks what the editor tells the overlay laid over its preview: the rectangles of the content,
 * the annotations that belong to the player's time, whether effects are applied, and what follows
 * a selection on the timeline. The fixture puts an editor among fakes that record what they are
 * given, and the tests drive the editor, the player or the compositor and then read the last
 * record or the number of records. Geometry tests show the window and run events first, because
 * the views get their places from the layout. The parameterised suites reuse the same fixture with
 * a table of cases.
 */
#include "Corvane/main-view/ContentRects.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/NotificationsObserver.h"
#include "Corvane/timeline/WFAVPlayerView.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/MovieCompositorOf.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::makeDocument;
using State = AppState::State;

// Times are whole seconds. Start and duration give a span whose end is left out: annotation(0, 2)
// is shown at 1 s and no longer at 2 s.
std::shared_ptr<AnnotationSettings> annotation(int startSeconds, int durationSeconds)
{
    auto made = std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"), std::vector<double>{0, 0, 10, 10},
                                                     QMap<QString, QString>());
    made->startTime = RationalTime(startSeconds, 1);
    made->duration = RationalTime(durationSeconds, 1);
    return made;
}

class OverlayCallbacksTest : public ::testing::Test {
protected:
    // Declared first because the references below are bound to its parts.
    testing::PreviewEditor preview;
    MainViewController& editor = preview.editor;
    testing::FakeParameterizableView& overlay = preview.overlay;
    testing::FakeOverlayController& overlayController = *preview.overlayController;
    testing::FakePlayer& player = *preview.player;
    // First [0 s, 2 s), then [2 s, 6 s).
    AnnotationSettingsList annotations{annotation(0, 2), annotation(2, 4)};

    // The document is shown before the annotations are set, since a setting changed through
    // settingsObject is stored in the document then shown.
    void showWithAnnotations(ContentType kind)
    {
        editor.showDocument(makeDocument(kind), false);
        editor.settingsObject.setAnnotations(annotations);
        editor.settingsObject.setHasAnnotations(true);
    }
};

// ---- content rectangles

TEST_F(OverlayCallbacksTest, TheOverlayFollowsTheStillAndTheImageViewsGeometry)
{
    editor.showDocument(makeDocument(ContentType::image), false);
    editor.resize(600, 500);
    editor.show();
    // Lets the layout give the image view its place; the geometry read below would otherwise not
    // be the one of the shown window.
    QApplication::processEvents();

    editor.imageView->setImage(QImage(100, 50, QImage::Format_ARGB32));
    ASSERT_FALSE(overlay.contentRects.empty());
    // Held as QRectF because the centre of a QRect is rounded to whole pixels and could miss the
    // overlay's centre by half a pixel.
    const QRectF frame = editor.imageView->geometry();
    EXPECT_EQ(overlay.contentRects.back().imageRect.size(), QSizeF(100, 50));
    EXPECT_EQ(overlay.contentRects.back().imageRect.center(), frame.center());
    ASSERT_FALSE(overlay.contentRect.empty());
    // The overlay is told the picture's rectangle twice, alone and as part of the whole set, and
    // the two must agree.
    EXPECT_EQ(overlay.contentRect.back(), overlay.contentRects.back().imageRect);
    EXPECT_EQ(editor.documentSize(), QSizeF(100, 50));

    editor.resize(900, 700);
    QApplication::processEvents();
    // Without a real change of geometry the check below would pass on the rectangles handed over
    // before the resize.
    ASSERT_NE(editor.imageView->geometry(), frame);
    EXPECT_EQ(overlay.contentRects.back().imageRect.center(), QRectF(editor.imageView->geometry()).center());
}

TEST_F(OverlayCallbacksTest, TheOverlayFollowsTheCompositorsLayoutOfAMovie)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    editor.resize(600, 500);
    editor.show();
    QApplication::processEvents();
    // Copied before the layout is computed, so that the growth checked at the end comes from the
    // layout change.
    const auto displays = overlay.displays;

    // No method of the editor is called after this: the overlay is brought up to date by the
    // compositor's layout change alone.
    testing::movieCompositorOf(editor).computeLayout(wren::Size{1920, 1080});
    ASSERT_TRUE(testing::movieCompositorOf(editor).layout().has_value());
    const Layout layout = *testing::movieCompositorOf(editor).layout();
    const QRectF background = ContentRects::toQRectF(layout.backgroundImageRect);
    // The player has no size for its item yet, so the displayed rectangle is worked out from the
    // layout's background, fitted into the player view.
    const QRectF video = ContentRects::displayedVideoRect(background.size(), QRectF(editor.moviePlayerView->rect()));
    ASSERT_FALSE(video.isEmpty());
    EXPECT_EQ(overlay.contentRects.back(), ContentRects::videoContentsRects(layout, video));
    EXPECT_EQ(overlay.contentRect.back(), overlay.contentRects.back().imageRect);
    EXPECT_EQ(editor.documentSize(), background.size());
    EXPECT_GT(overlay.displays, displays);
}

// A video composition that only tells its render size.
class SizedVideoComposition : public MovieVideoComposition {
public:
    explicit SizedVideoComposition(wren::Size size) : size_(size) {}
    wren::Size renderSize() const override { return size_; }

private:
    wren::Size size_;
};

TEST_F(OverlayCallbacksTest, OnceThePlayerKnowsTheItemsSizeTheOverlayFollowsThePlayerView)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    editor.resize(600, 500);
    editor.show();
    QApplication::processEvents();
    testing::movieCompositorOf(editor).computeLayout(wren::Size{1920, 1080});
    const Layout layout = *testing::movieCompositorOf(editor).layout();

    // Square frames, so that the player view's rectangle differs from the layout's fitted frame.
    ASSERT_NE(player.currentItem(), nullptr);
    player.currentItem()->setVideoComposition(std::make_shared<SizedVideoComposition>(wren::Size{500, 500}));
    const QRectF video = editor.moviePlayerView->videoRect();
    ASSERT_FALSE(video.isEmpty());
    // A square can only come from the 500 by 500 composition, which shows that the player view has
    // taken the item's size over the 1920 by 1080 layout.
    EXPECT_EQ(video.width(), video.height());
    EXPECT_EQ(overlay.contentRects.back(), ContentRects::videoContentsRects(layout, video));
    EXPECT_EQ(overlay.contentRect.back(), overlay.contentRects.back().imageRect);

    editor.resize(800, 500);
    QApplication::processEvents();
    // Makes sure the wider window moved the video; otherwise the next line would compare with the
    // rectangles already handed over.
    ASSERT_NE(editor.moviePlayerView->videoRect(), video);
    // The layout is the one computed before the resize: just the video's rectangle is new, and the
    // contents are placed in it again.
    EXPECT_EQ(overlay.contentRects.back(), ContentRects::videoContentsRects(layout, editor.moviePlayerView->videoRect()));
}

// A movie whose layout is not computed yet hands nothing over, so the overlay keeps its last
// rectangles instead of jumping to empty ones. With no content at all, the next test, the empty
// rectangles are handed over.
TEST_F(OverlayCallbacksTest, AMovieWithoutLayoutLeavesTheOverlayAsItWas)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    ASSERT_FALSE(testing::movieCompositorOf(editor).layout().has_value());
    const auto given = overlay.contentRects.size();
    editor.updateContentRect();
    EXPECT_EQ(overlay.contentRects.size(), given);
}

TEST_F(OverlayCallbacksTest, NothingShownClearsTheOverlaysRectangles)
{
    editor.showDocument(makeDocument(ContentType::none), false);
    editor.updateContentRect();
    ASSERT_FALSE(overlay.contentRects.empty());
    EXPECT_EQ(overlay.contentRects.back(), ContentRects::emptyContentsRects());
}

// ---- the player's time and the annotations shown

struct TickCase {
    const char* name;
    ContentType kind;
    State state;
    int seconds;
    std::vector<int> shown; // indexes into the annotations; none: no refresh at all
    // Tells an empty list that is handed over (MovieAfterBoth) from a list left alone
    // (MoviePlaying); both have nothing in shown.
    bool refreshed;
};

class PlayerTimeTest : public OverlayCallbacksTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(PlayerTimeTest, EachTickShowsTheAnnotationsOfItsTimeUnlessPlaying)
{
    const TickCase& c = GetParam();
    showWithAnnotations(c.kind);
    editor.appState().setState(c.state);
    // With a single observer one tick reaches the editor once, so the result comes from one
    // refresh.
    ASSERT_EQ(player.timeObservers().size(), 1u);
    // Taken after the state is set, as the switch of state may itself change what the overlay
    // shows.
    const AnnotationSettingsList before = overlayController.annotationObjects();
    player.tick(RationalTime(c.seconds, 1));
    if (!c.refreshed) {
        EXPECT_EQ(overlayController.annotationObjects(), before);
        return;
    }
    AnnotationSettingsList expected;
    for (int index : c.shown) expected.append(annotations[index]);
    EXPECT_EQ(overlayController.annotationObjects(), expected);
}

TEST_F(OverlayCallbacksTest, TicksThatShowTheSameAnnotationsKeepTheSelection)
{
    showWithAnnotations(ContentType::video);
    // At 1 s only the first annotation, [0 s, 2 s), is shown. The tick at 3/2, or 1.5 s, gives the
    // same list, and the one at 3 s gives the second annotation instead.
    player.tick(RationalTime(1, 1));
    overlayController.setSelectedAnnotation(annotations[0]);
    const auto reloads = overlayController.reloads.size();
    player.tick(RationalTime(3, 2));
    EXPECT_EQ(overlayController.reloads.size(), reloads) << "the same list is not reloaded";
    EXPECT_EQ(overlayController.selectedAnnotation(), annotations[0]);
    player.tick(RationalTime(3, 1));
    EXPECT_EQ(overlayController.reloads.size(), reloads + 1);
    EXPECT_EQ(overlayController.selectedAnnotation(), nullptr) << "another list clears the selection";
}

// The cases sit on the edges of the spans: at 2 s the first is over and the second begins, at 6 s
// both are over. A still has no time, so it shows both at 9 s. The last argument turns each name
// into a test name, so the names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerTimeTest,
    ::testing::Values(TickCase{"MovieAtOneSecond", ContentType::video, State::edition, 1, {0}, true},
                      TickCase{"MovieAtTheSecondsStart", ContentType::video, State::annotating, 2, {1}, true},
                      TickCase{"MovieAfterBoth", ContentType::video, State::videoEditing, 6, {}, true},
                      TickCase{"MoviePlaying", ContentType::video, State::videoPlaying, 1, {}, false},
                      TickCase{"StillShowsAll", ContentType::image, State::edition, 9, {0, 1}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// An annotation without an entity (a freehand drawing) is shown on the overlay all the same: the
// list is not handed over again at each tick, which would drop the selection.
TEST_F(OverlayCallbacksTest, AnAnnotationWithoutEntityDoesNotReloadTheOverlayAtEachTick)
{
    auto drawing = std::make_shared<AnnotationSettings>(QStringLiteral("draw"), std::vector<double>{0, 0, 1, 1},
                                                        QMap<QString, QString>());
    drawing->duration = RationalTime(10, 1);
    // Joins the list before it is set, so each tick has to pick the drawing out again together
    // with the others.
    annotations.append(drawing);
    showWithAnnotations(ContentType::video);
    player.tick(RationalTime(1, 1));
    overlayController.setSelectedAnnotation(annotations[0]);
    const auto reloads = overlayController.reloads.size();
    player.tick(RationalTime(3, 2));
    EXPECT_EQ(overlayController.reloads.size(), reloads);
    EXPECT_EQ(overlayController.selectedAnnotation(), annotations[0]);
}

TEST_F(OverlayCallbacksTest, DeletingTheSelectedAnnotationKeepsTheOthers)
{
    showWithAnnotations(ContentType::image);
    overlayController.setSelectedAnnotation(annotations[0]);
    editor.deleteSelectedAnnotation();
    // What remains is the second annotation's own object, not merely a list of the right length.
    EXPECT_EQ(editor.settingsObject.annotations(), AnnotationSettingsList{annotations[1]});

    // One that is no longer listed changes nothing.
    overlayController.setSelectedAnnotation(annotations[0]);
    editor.deleteSelectedAnnotation();
    EXPECT_EQ(editor.settingsObject.annotations(), AnnotationSettingsList{annotations[1]});
}

// ---- entering and leaving the overlay

struct EnterCase {
    const char* name;
    // The types found on the overlay, by their number. One "effect" among them is enough to switch
    // effects off, whatever else is there.
    std::map<int, QString> types;
    bool applyEffects;
};

class OverlayEnterTest : public OverlayCallbacksTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(OverlayEnterTest, EffectsAreOffOnlyWhileTheOverlayEditsOne)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    // Set before entering, since the editor decides about the effects at that call.
    overlay.types = GetParam().types;
    editor.parametizableViewDidEnter(overlay);
    EXPECT_EQ(testing::movieCompositorOf(editor).applyEffects(), GetParam().applyEffects);
    editor.parametizableViewDidExit();
    // Holds for each case: leaving puts effects back on when they were switched off and leaves
    // them on when they were not.
    EXPECT_TRUE(testing::movieCompositorOf(editor).applyEffects());
}

// The type is compared with its exact case, so "Effect" counts as something else and effects stay
// on.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayEnterTest,
    ::testing::Values(EnterCase{"Nothing", {}, true},
                      EnterCase{"Annotations", {{1000, QStringLiteral("rectangle")}}, true},
                      EnterCase{"AnEffect", {{1, QStringLiteral("effect")}, {1000, QStringLiteral("line")}}, false},
                      EnterCase{"OtherCase", {{1, QStringLiteral("Effect")}}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- a segment selected on the timeline

TEST_F(OverlayCallbacksTest, SelectingAnAnnotationSeeksToItsMiddleAndSwitchesToAnnotatingOnce)
{
    testing::FakeTracks tracks;
    // The editor keeps a bare pointer to this local, and the fixture's editor outlives it: it has
    // to be cleared before the test returns.
    editor.movieTracksViewController = &tracks;
    editor.showDocument(makeDocument(ContentType::video), false);
    int stateChanges = 0;
    // Declared after the counter its callback writes to, so it is destroyed first and cannot count
    // into a variable that is gone.
    NotificationsObserver observer;
    observer.observe(std::string(NotificationName::didChangeState), [&](const wren::Notification&) { ++stateChanges; });
    const int syncs = overlayController.syncs;

    editor.selectAnnotation(annotations[1]);
    editor.selectAnnotation(annotations[0]);

    EXPECT_EQ(editor.appState().state(), State::annotating);
    // The first selection switches the state. The second finds the editor already annotating and
    // must not announce it again.
    EXPECT_EQ(stateChanges, 1);
    ASSERT_EQ(tracks.seeks.size(), 2u);
    // The middle is the start plus half the duration: 2 + 4/2 = 4 s for the annotation selected
    // first, 0 + 2/2 = 1 s for the other.
    EXPECT_EQ(tracks.seeks[0], RationalTime(4, 1));
    EXPECT_EQ(tracks.seeks[1], RationalTime(1, 1));
    EXPECT_EQ(overlayController.selectedAnnotation(), annotations[0]);
    // The overlay is synchronised for each selection, unlike the state, which changes once.
    EXPECT_EQ(overlayController.syncs, syncs + 2);
    editor.movieTracksViewController = nullptr;
}

} // namespace
} // namespace corvane
