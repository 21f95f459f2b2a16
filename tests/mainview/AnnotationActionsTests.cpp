// The editor's annotation commands, sent by name as the toolbar's menus and buttons send them.
#include "Corvane/annotations/AnnotationTool.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/services/Preference.h"
#include "Corvane/timeline/AnnotationsTrackView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "tests/mainview/PreviewFakes.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::makeDocument;
using State = AppState::State;

// Matches the visible text exactly and returns the first hit, or null when no item bears the
// title.
QAction* itemTitled(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->text() == title) return item;
    return nullptr;
}

// The fixture runs a real editor on fake preview parts. Its members are built in the order they
// are declared, and that order matters because `preview` is built by calling services() on the
// fixture while the fixture itself is still being made.
class AnnotationActionsTest : public ::testing::Test {
protected:
    // Declared first, so the temporary homes stand before the editor is built and go only after it
    // is destroyed.
    testing::TemporaryXdgHomes homes;
    std::vector<QString> confirmations;
    // Read each time the editor asks, not when the services are made, so a test can change the
    // answer between two commands.
    bool confirmAnswer = false;
    testing::PreviewEditor preview{services()};
    MainViewController& editor = preview.editor;

    MainViewServices services()
    {
        MainViewServices result = MainViewServices::standard();
        // The closure keeps `this` and writes to `confirmations`, so the fixture must outlive the
        // editor's use of it; the editor is a member, which ensures that.
        result.confirm = [this](const QString& message) {
            confirmations.push_back(message);
            return confirmAnswer;
        };
        return result;
    }

    std::shared_ptr<AnnotationSettings> selected() const
    {
        return preview.overlayController->selectedAnnotation();
    }
    const AnnotationSettingsList& annotations() const { return editor.settingsObject.annotations(); }

    // A still whose picture is `height` points high.
    void showPicture(int height)
    {
        // A new document is shown first, then the picture is set directly on the image view. The
        // width stays at 300, since the tests here vary only the height.
        editor.showDocument(makeDocument(ContentType::image), false);
        editor.imageView->setImage(QImage(300, height, QImage::Format_ARGB32));
    }
};

TEST_F(AnnotationActionsTest, EachFormIsAddedSelectedAndInTheRememberedColours)
{
    struct Case {
        const char* action;
        const char* type;
        std::vector<double> values;
    };
    // One picture serves all four forms, so the list grows from 0 to 4 and each round compares
    // with the count taken just before it.
    showPicture(200);
    for (const Case& c : {Case{"annotationLine:", "line", {0.4, 0.5, 0.6, 0.5}},
                          Case{"annotationRectangle:", "rectangle", {0.4, 0.5, 0.3, 0.3}},
                          Case{"annotationEllipse:", "ellipse", {0.4, 0.5, 0.3, 0.3}},
                          Case{"annotationText:", "text", {0.4, 0.5}}}) {
        SCOPED_TRACE(c.action);
        // Adding a form leaves the editor in the annotating state. Going back to edition each
        // round makes the check on the state below prove something for every form.
        editor.appState().setState(State::edition);
        const auto count = annotations().size();
        ASSERT_TRUE(editor.sendAction(QString::fromLatin1(c.action), nullptr));
        ASSERT_EQ(annotations().size(), count + 1);
        const auto& added = annotations().back();
        EXPECT_EQ(added->type, QLatin1String(c.type));
        EXPECT_EQ(added->values, c.values);
        // Compares pointers: the selection is the very object in the list, not an equal copy.
        EXPECT_EQ(selected(), added);
        EXPECT_EQ(editor.appState().state(), State::annotating);
        EXPECT_TRUE(editor.settingsObject.hasAnnotations());
        EXPECT_EQ(added->strokeWidth, 1);
        EXPECT_EQ(added->startTime, RationalTime::zero()) << "a still has no times";
        EXPECT_EQ(added->strokeColor.alpha, 0) << "\"Clear\" until another is chosen";
        // This default holds only while no other fill colour has been remembered. Once "Red" is
        // chosen from the menu, as in the test of the colour menus, new annotations start red.
        EXPECT_EQ(added->fillColor, (RgbaColor{0, 0, 1, 1})) << "\"Blue\"";
    }
    EXPECT_EQ(annotations().back()->text, "New text");
    // An unknown name is reported by a false result, which is what gives the ASSERT_TRUE on each
    // known name its worth.
    EXPECT_FALSE(editor.sendAction(QStringLiteral("annotationCircle:"), nullptr));
}

TEST_F(AnnotationActionsTest, AFormChosenFromTheMenuIsWhatItsButtonAddsNext)
{
    showPicture(200);
    auto& forms = *editor.annotationsFormsToolbarMenuProvider;
    QToolButton button;
    // The provider is given a plain button in place of the toolbar's own, so that the icon it sets
    // can be read back.
    forms.toolbarItem = &button;
    QAction* ellipse = itemTitled(*forms.toolbarMenu(), QStringLiteral("Ellipse"));
    ASSERT_TRUE(ellipse);
    ellipse->trigger();
    EXPECT_EQ(annotations().back()->type, "ellipse");
    EXPECT_EQ(forms.currentSelectedItem, ellipse);
    // QIcon has no equality operator. Copies share their cache key, so equal keys mean that the
    // button took the icon of the chosen item.
    EXPECT_EQ(button.icon().cacheKey(), ellipse->icon().cacheKey());
    // Acts as a press on the button itself, without touching the menu; the second ellipse can
    // therefore only come from the remembered choice.
    forms.primaryAction();
    EXPECT_EQ(annotations().back()->type, "ellipse") << "the button repeats the chosen form";
    EXPECT_EQ(annotations().size(), 2);
}

TEST_F(AnnotationActionsTest, OnAMovieAnAnnotationLastsOneSecondFromThePlayersTimeAndShowsOnlyThen)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    // 7500 at 600 units a second is 12.5 s, so the annotation made next should run from 12.5 s to
    // 13.5 s.
    preview.player->tick(RationalTime(7500, 600));
    editor.annotationRectangle();
    const auto added = annotations().back();
    EXPECT_EQ(added->startTime, RationalTime(7500, 600));
    EXPECT_EQ(added->duration, RationalTime(600, 600));

    struct Case {
        RationalTime time;
        bool shown;
    };
    // The span includes its start and excludes its end: 7500 + 600 = 8100, so 7500 and 8099 show
    // the annotation, while 7499 and 8100, one unit outside at either end, do not.
    for (const Case& c : {Case{RationalTime(7499, 600), false}, Case{RationalTime(7500, 600), true},
                          Case{RationalTime(8099, 600), true}, Case{RationalTime(8100, 600), false}}) {
        preview.player->tick(c.time);
        EXPECT_EQ(preview.overlayController->annotationObjects().contains(added), c.shown) << c.time.value;
    }
}

// An annotation made in the trim mode, with the player at 5 s of a movie trimmed to begin at 4 s:
// it starts at 1 s of the trimmed movie, the player shows that frame once the mode is left, and the
// annotation is on the overlay there and on its row of the timeline.
TEST_F(AnnotationActionsTest, AnAnnotationMadeInTheTrimModeShowsWhereItWasMade)
{
    editor.showDocument(makeDocument(ContentType::video), false);
    MovieTracksViewController timeline;
    // The timeline is assigned before it is connected, as the connecting call takes no argument
    // and has to find it in this member.
    editor.movieTracksViewController = &timeline;
    editor.connectMovieTracksViewController();
    // 2400 is 4 s at 600 units a second. The player's 3000 below is 5 s on the untrimmed clock,
    // and 3000 - 2400 = 600 gives the expected start of 1 s.
    editor.settingsObject.setStartTime(2400);
    editor.appState().setState(State::videoEditing);
    preview.player->tick(RationalTime(3000, 600));

    editor.annotationRectangle();
    // The timeline is a local and dies before the fixture's editor. The pointer is cleared ahead
    // of the first ASSERT, because a failing ASSERT returns from the test at once. The timeline
    // itself lives on for the checks of its row.
    editor.movieTracksViewController = nullptr;
    ASSERT_EQ(annotations().size(), 1);
    const auto added = annotations().back();
    EXPECT_EQ(added->startTime, RationalTime(600, 600)) << "on the trimmed clock";
    EXPECT_EQ(editor.appState().state(), State::annotating);
    EXPECT_EQ(preview.player->startPlayTime(), RationalTime(600, 600)) << "the frame it was made on";
    EXPECT_TRUE(preview.overlayController->annotationObjects().contains(added));
    const auto& row = timeline.annotationsTrackView()->segments();
    ASSERT_EQ(row.size(), 1u) << "drawn on its row";
    EXPECT_EQ(row.front()->segmentValues()->startTime, RationalTime(600, 600));
    preview.player->tick(RationalTime(600, 600)); // the player's own word on its time
    EXPECT_TRUE(preview.overlayController->annotationObjects().contains(added));
}

// A movie, and the editor without a document, show the annotations of the player's time; a still
// shows them all, whatever their times.
TEST_F(AnnotationActionsTest, OnlyADocumentThatIsNoMovieShowsAnnotationsOfEveryTime)
{
    // Builds an annotation that lasts one second from `start`, without going through the editor's
    // commands, so the test chooses the times freely.
    const auto timed = [](std::int64_t start) {
        auto annotation = std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"),
                                                               std::vector<double>{0.4, 0.5, 0.3, 0.3}, QMap<QString, QString>());
        annotation->startTime = RationalTime(start, 600);
        annotation->duration = RationalTime(600, 600);
        return annotation;
    };
    const struct {
        const char* name;
        std::optional<ContentType> document; // none: no document
        bool earlyShown;
    } cases[] = {
        {"no document", std::nullopt, false},
        {"a movie", ContentType::video, false},
        {"a still", ContentType::image, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.showDocument(c.document ? makeDocument(*c.document) : nullptr, false);
        const auto early = timed(0), late = timed(7500);
        editor.settingsObject.setAnnotations({early, late});
        // No annotation command runs in this test to turn the switch on, so it is set by hand.
        editor.settingsObject.setHasAnnotations(true);
        // 7600 lies within the late annotation's span of 7500 to 8100 and far past the early
        // one's, which ends at 600. Only a view that ignores times can show both.
        preview.player->tick(RationalTime(7600, 600));
        const AnnotationSettingsList shown = preview.overlayController->annotationObjects();
        EXPECT_TRUE(shown.contains(late));
        EXPECT_EQ(shown.contains(early), c.earlyShown);
    }
}

TEST_F(AnnotationActionsTest, ATextsSizeIsATenthOfThePicturesHeightAndAtLeast13)
{
    // 800 / 10 gives 80. 100 / 10 would give 10, which is raised to the minimum of 13.
    for (const auto& [height, size] : {std::pair{800, 80.0}, std::pair{100, 13.0}}) {
        showPicture(height);
        // Makes sure the size under test comes from this picture, and not from one shown in an
        // earlier round.
        ASSERT_EQ(editor.documentSize().height(), height);
        editor.annotationText();
        EXPECT_EQ(annotations().back()->fontSize(), size) << height;
        EXPECT_FALSE(annotations().back()->fontName().isEmpty());
    }
}

TEST_F(AnnotationActionsTest, DeletingWithoutSelectionAsksAndCancelKeepsEveryAnnotation)
{
    showPicture(200);
    for (int index = 0; index < 3; ++index) editor.annotationLine();
    // Each added line becomes the selection, so it must be cleared to reach the branch that
    // deletes everything.
    preview.overlayController->setSelectedAnnotation(nullptr);

    confirmAnswer = false;
    editor.sendAction(QStringLiteral("annotationDelete:"), nullptr);
    EXPECT_EQ(confirmations, std::vector<QString>{"Delete all annotations ?"});
    EXPECT_EQ(annotations().size(), 3);

    confirmAnswer = true;
    editor.annotationDelete();
    EXPECT_TRUE(annotations().isEmpty());
    EXPECT_TRUE(editor.settingsObject.hasAnnotations()) << "the switch stays as the user left it";

    // With a selection only that one goes, without asking.
    editor.annotationLine();
    editor.annotationEllipse();
    // Emptied so that a new question would show. The answer is still yes here, so a wrongly asked
    // question would also remove the line that must remain.
    confirmations.clear();
    editor.annotationDelete();
    EXPECT_TRUE(confirmations.empty());
    ASSERT_EQ(annotations().size(), 1);
    EXPECT_EQ(annotations().front()->type, "line");
}

TEST_F(AnnotationActionsTest, WidthAndColourMenusStyleTheSelectionAndRememberTheColour)
{
    showPicture(200);
    auto& widths = *editor.annotationsLinePropertiesToolbarMenuProvider->toolbarMenu();
    auto& fills = *editor.fillColorToolbarMenuProvider->toolbarMenu();
    auto& strokes = *editor.strokeColorToolbarMenuProvider->toolbarMenu();
    ASSERT_EQ(widths.actions().size(), 4);

    // Without a selection the menus change no annotation.
    editor.annotationRectangle();
    const auto first = annotations().back();
    preview.overlayController->setSelectedAnnotation(nullptr);
    // The count of updates shows that nothing was announced, which the unchanged width alone would
    // not prove.
    const auto updates = editor.settingsObject.updateCount();
    widths.actions()[3]->trigger();
    EXPECT_EQ(first->strokeWidth, 1);
    EXPECT_EQ(editor.settingsObject.updateCount(), updates);

    editor.annotationEllipse();
    const auto second = annotations().back();
    widths.actions()[3]->trigger();
    EXPECT_EQ(second->strokeWidth, 10);
    // The count was taken before the ellipse was added, so a single update is expected for the
    // addition and the change of width together.
    EXPECT_EQ(editor.settingsObject.updateCount(), updates + 1);
    itemTitled(fills, QStringLiteral("Red"))->trigger();
    EXPECT_EQ(second->fillColor, (RgbaColor{1, 0, 0, 1}));
    EXPECT_EQ(Preferences::lastFillColorName().value(), "Red");
    itemTitled(strokes, QStringLiteral("Navy"))->trigger();
    // The channels run from 0 to 1, so navy's blue of 128 out of 255 is about 0.502. The same
    // division is used here as an exact comparison needs it.
    EXPECT_EQ(second->strokeColor, (RgbaColor{0, 0, 128 / 255.0, 1}));
    EXPECT_EQ(Preferences::lastStrokeColorName().value(), "Navy");
    EXPECT_EQ(first->fillColor, (RgbaColor{0, 0, 1, 1})) << "the other annotation keeps its colours";

    editor.annotationLine();
    EXPECT_EQ(annotations().back()->fillColor, (RgbaColor{1, 0, 0, 1})) << "a new one takes the remembered colours";
}

TEST_F(AnnotationActionsTest, TheFontPopoverOpensForATextAndASecondCommandClosesIt)
{
    showPicture(200);
    QPushButton anchor;
    anchor.show();
    editor.annotationRectangle();
    editor.showAnnotationTextProperties(&anchor);
    // The rectangle just added is the selection, and the command leaves it without a popover.
    EXPECT_FALSE(editor.currentPopoper) << "only a text has font properties";

    editor.annotationText();
    const auto text = annotations().back();
    editor.showAnnotationTextProperties(&anchor);
    ASSERT_TRUE(editor.currentPopoper);
    EXPECT_TRUE(editor.currentPopoper->isVisible());
    const auto updates = editor.settingsObject.updateCount();
    // The size is set on the annotation itself while the popover is open, not through the
    // popover's controls.
    text->setFontSize(31);
    EXPECT_EQ(editor.settingsObject.updateCount(), updates + 1) << "a font change flows to the preview";

    editor.showAnnotationTextProperties(&anchor);
    // Lets any closing work still waiting in the event loop finish before the popover is looked
    // for.
    QApplication::processEvents();
    EXPECT_FALSE(editor.currentPopoper);
    EXPECT_FALSE(text->onFontChanges) << "the closed popover no longer follows the text";
}

TEST_F(AnnotationActionsTest, TheDrawToolTakesTheOverlayUntilAnnotatingEnds)
{
    showPicture(200);
    ParameterizableView& overlay = preview.overlay;
    // Whatever editing comes after annotating, the overlay edits entities again.
    for (const State next : {State::edition, State::videoPlaying, State::videoEditing, State::videoEffetsEditing}) {
        SCOPED_TRACE(static_cast<int>(next));
        editor.sendAction(QStringLiteral("annotationDraw:"), nullptr);
        EXPECT_EQ(editor.appState().state(), State::annotating);
        ASSERT_TRUE(overlay.annotationTool());
        EXPECT_EQ(overlay.annotationTool()->identifier, "AnnotationDrawTool");
        EXPECT_TRUE(annotations().isEmpty()) << "the draw tool draws nothing";
        // Leaving the annotating state is what takes the tool off the overlay; no command is sent
        // for it.
        editor.appState().setState(next);
        EXPECT_FALSE(overlay.annotationTool());
        // Every round starts from edition, so the draw command has to enter the annotating state
        // anew.
        editor.appState().setState(State::edition);
    }
}

// From the toolbar the popover hangs from the text-properties button, not from the whole toolbar
// that also shows the action.
TEST_F(AnnotationActionsTest, TheFontPopoverFromTheToolbarHangsFromItsButton)
{
    showPicture(200);
    editor.annotationText();
    QWidget window;
    window.setGeometry(0, 0, 700, 100);
    auto* toolbar = new QToolBar(&window);
    toolbar->setGeometry(0, 0, 700, 40);
    auto* spacer = new QWidget;
    // Pushes the button beyond x = 500, while the toolbar's centre is at 350. A popover hung from
    // the toolbar would miss by far more than the 2 points allowed below.
    spacer->setFixedWidth(500);
    toolbar->addWidget(spacer);
    QAction* textProperties = toolbar->addAction(QStringLiteral("Text"));
    // The button has its final place only once the window is shown and laid out, and the global
    // position below relies on it.
    window.show();
    QWidget* button = toolbar->widgetForAction(textProperties);
    ASSERT_TRUE(button && button->isVisible());

    editor.showAnnotationTextProperties(textProperties);
    ASSERT_TRUE(editor.currentPopoper);
    const QRect shown = editor.currentPopoper->geometry();
    const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_NEAR(shown.center().x(), anchor.center().x(), 2) << "centred under the button";
    // QRect::bottom() is the last row inside the rectangle: for a top of 0 and a height of 30 it
    // is 29, hence the + 1 for the first row below.
    EXPECT_NEAR(shown.top(), anchor.bottom() + 1, 3) << "just below the button";
    // Closed while the window and its button still exist, since both are destroyed when the test
    // returns.
    editor.currentPopoper->close();
}

} // namespace
} // namespace corvane
