#include "tests/mainview/LoopFakes.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/MovieCompositorOf.h"

#include "Corvane/settings/AnnotationSettings.h"
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/MarkerView.h"

#include <QUndoStack>

#include <fstream>
#include <functional>
#include <ostream>

namespace corvane {
namespace {

using testing::CallLog;
using State = AppState::State;

class EditingStateTest : public testing::LoopTest {};

// What leaving one state and entering another asks of the timeline and the overlay.
TEST_F(EditingStateTest, EachChangeLeavesThenEnters)
{
    struct Case {
        State from;
        State to;
        std::optional<int> selected;
        CallLog expected;
    };
    const Case cases[] = {
        {State::videoPlaying, State::edition, std::nullopt, {"dropTool", "clearAnchor", "deselectSegments"}},
        // The draw tool goes whenever annotating ends.
        {State::annotating, State::videoEffetsEditing, 1000, {"clearAnchor", "dropTool", "clearAnchor"}},
        {State::annotating, State::videoEffetsEditing, 999, {"dropTool"}},
        {State::annotating, State::videoEffetsEditing, std::nullopt, {"dropTool"}},
        {State::videoEffetsEditing, State::edition, std::nullopt,
         {"deselectSegments", "clearEdited", "effectValues", "dropTool", "clearAnchor", "deselectSegments"}},
        {State::edition, State::annotating, 1200, {}},
        {State::edition, State::videoPlaying, std::nullopt, {"dropTool", "clearAnchor", "deselectSegments"}},
    };
    show("a");
    for (const Case& c : cases) {
        overlayView->selected = c.selected;
        log.clear();
        editor->appStateDidChange(c.from, c.to);
        EXPECT_EQ(log, c.expected) << int(c.from) << " -> " << int(c.to);
    }
}

TEST_F(EditingStateTest, TheStateHoldersNotificationDrivesTheChange)
{
    show("a");
    editor->appState().setState(State::annotating);
    overlayView->selected = 1001;
    log.clear();
    editor->appState().setState(State::videoEffetsEditing);
    EXPECT_EQ(log, (CallLog{"clearAnchor", "dropTool", "clearAnchor"}));
}

// Timed items count from the trim start outside the trim mode and from the movie's start in it.
TEST_F(EditingStateTest, TrimmingMovesTimedItemsWithTheTrimStart)
{
    const auto document = show("a", true, true);
    auto effect = std::make_shared<EffectSettings>();
    effect->startTime = RationalTime(600, 600);
    auto comment = std::make_shared<EffectSettings>();
    comment->startTime = RationalTime(1200, 600);
    auto subtitles = std::make_shared<SubtitlesObject>();
    subtitles->subtitles.subtitles = {{RationalTime(900, 600), RationalTime(600, 600), QStringLiteral("Hi")}};
    editor->settingsObject.setMovieEffects({effect});
    editor->settingsObject.setVideoCommentEffetcs({comment});
    editor->settingsObject.setSubtitles(subtitles);
    editor->settingsObject.setStartTime(1200);
    document->undoManager().clear();
    editor->stopSaveTimers();
    QUndoStack& stack = document->undoManager();

    editor->appState().setState(State::videoEditing);
    EXPECT_EQ(effect->startTime.seconds(), 3.0);
    EXPECT_EQ(comment->startTime.seconds(), 4.0);
    EXPECT_EQ(subtitles->subtitles.subtitles.front().startTime.seconds(), 3.5);
    EXPECT_EQ(testing::movieCompositorOf(*editor).startTime(), RationalTime::zero());
    EXPECT_TRUE(testing::movieCompositorOf(*editor).endTime().isIndefinite());
    EXPECT_TRUE(tracks->editMode());
    EXPECT_EQ(stack.count(), 0) << "entering stores nothing";
    EXPECT_FALSE(editor->saveTimer().isActive());

    editor->settingsObject.setStartTime(1800);
    stack.clear();
    editor->appState().setState(State::edition);
    EXPECT_EQ(effect->startTime.seconds(), 0.0);
    EXPECT_EQ(comment->startTime.seconds(), 1.0);
    EXPECT_EQ(subtitles->subtitles.subtitles.front().startTime.seconds(), 0.5);
    EXPECT_EQ(testing::movieCompositorOf(*editor).startTime(), RationalTime(1800, 600));
    EXPECT_TRUE(testing::movieCompositorOf(*editor).endTime().isIndefinite()) << "an end of 0 is the movie's end";
    EXPECT_FALSE(tracks->editMode());
    EXPECT_EQ(stack.count(), 1) << "leaving stores with a step";

    // The stored settings hold the shifted items.
    SettingsObject stored;
    stored.update(document->snapshotSettings());
    ASSERT_EQ(stored.movieEffects().size(), 1u);
    EXPECT_EQ(stored.movieEffects().front()->startTime.seconds(), 0.0);
    ASSERT_TRUE(stored.subtitles());
    ASSERT_EQ(stored.subtitles()->subtitles.subtitles.size(), 1u);
    EXPECT_EQ(stored.subtitles()->subtitles.subtitles.front().startTime.seconds(), 0.5);
}

// The program quitting while the scissors are on keeps the trim, and the timed items on the
// trimmed movie's clock, in the package.
TEST_F(EditingStateTest, AnEditorEndedWhileTrimmingStoresTheTrim)
{
    const auto document = show("a", true, true);
    auto effect = std::make_shared<EffectSettings>();
    effect->startTime = RationalTime(600, 600);
    editor->settingsObject.setMovieEffects({effect});
    editor->commitSettings(false);
    editor->appState().setState(State::videoEditing);
    editor->settingsObject.setStartTime(300);

    editor->endTrimBeforeQuit();
    editor->endTrimBeforeQuit(); // once only: the items move back once
    editor.reset();
    CorvaneDocument::waitForSaves();
    const auto stored = SnapshotSettings::read(packageOf("a") / "snapshotSettings.json");
    ASSERT_TRUE(stored);
    SettingsObject object;
    object.update(*stored);
    EXPECT_EQ(object.startTime(), 300);
    ASSERT_EQ(object.movieEffects().size(), 1u);
    EXPECT_EQ(object.movieEffects().front()->startTime, RationalTime(300, 600)) << "1 s of the movie, 0.5 s into the trim";
}

TEST_F(EditingStateTest, LeavingTheTrimModeBoundsTheMovieByTheTrimRange)
{
    show("a", true, true);
    editor->settingsObject.setStartTime(600);
    editor->settingsObject.setEndTime(3000);
    editor->appState().setState(State::videoEditing);
    editor->appState().setState(State::edition);
    EXPECT_EQ(testing::movieCompositorOf(*editor).startTime(), RationalTime(600, 600));
    EXPECT_EQ(testing::movieCompositorOf(*editor).endTime(), RationalTime(3000, 600));
}

// Undo and Redo of a trim bound the shown movie as the trim they go back to, as leaving the trim
// mode did.
TEST_F(EditingStateTest, UndoAndRedoOfATrimBoundTheMovieAgain)
{
    const auto document = show("a", true, true);
    document->undoManager().clear();
    QUndoStack& stack = document->undoManager();
    editor->appState().setState(State::videoEditing);
    editor->settingsObject.setStartTime(300);
    editor->appState().setState(State::edition);
    ASSERT_EQ(stack.count(), 1);
    ASSERT_EQ(testing::movieCompositorOf(*editor).startTime(), RationalTime(300, 600));

    stack.undo();
    EXPECT_EQ(editor->settingsObject.startTime(), 0);
    EXPECT_EQ(testing::movieCompositorOf(*editor).startTime(), RationalTime::zero());
    stack.redo();
    EXPECT_EQ(editor->settingsObject.startTime(), 300);
    EXPECT_EQ(testing::movieCompositorOf(*editor).startTime(), RationalTime(300, 600));
}

// A trim leaves the timed items on the trimmed movie's clock, those before the trim below zero.
// Read again (the document left and shown again, as after a restart) every item of every row
// keeps its times, nothing is told, and the next save stores what the last one did; the same
// untrimmed.
TEST_F(EditingStateTest, ATrimmedMovieReadsBackWithEveryItemWhereItWas)
{
    const struct Case {
        const char* name;
        qint64 trimStart, trimEnd; // in 1/600 s
    } cases[] = {{"untrimmed", 0, 0}, {"trimmed", 1800, 3600}, {"trimmed to the end", 1800, 0}};
    // On the whole movie's clock: before the trim, inside it and after it; each with the place
    // the timeline gives a new one.
    const auto effect = [](const char* name, qint64 start) {
        auto made = std::make_shared<EffectSettings>();
        made->effectName = QString::fromLatin1(name);
        made->startTime = RationalTime(start, 600);
        made->duration = RationalTime(1200, 600);
        made->rectValues = {QRectF(0.25, 0.25, 0.5, 0.5)};
        return made;
    };
    const auto annotation = [](qint64 start) {
        auto made = std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"),
                                                         std::vector<double>{0.1, 0.1, 0.3, 0.3}, QMap<QString, QString>());
        made->startTime = RationalTime(start, 600);
        made->duration = RationalTime(600, 600);
        return made;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("movie ") + c.name;
        const auto document = show(name, true, true);
        const auto other = makeDocument(name + " other", true, true);

        editor->appState().setState(State::videoEditing);
        editor->settingsObject.setMovieEffects({effect("zoom", 144), effect("focus", 2400), effect("blur", 4800)});
        editor->settingsObject.setVideoCommentEffetcs({effect("appear", 300)});
        auto subtitles = std::make_shared<SubtitlesObject>();
        subtitles->subtitles.subtitles = {{RationalTime(300, 600), RationalTime(600, 600), QStringLiteral("Before")},
                                          {RationalTime(2400, 600), RationalTime(600, 600), QStringLiteral("Inside")},
                                          {RationalTime(4200, 600), RationalTime(600, 600), QStringLiteral("After")}};
        editor->settingsObject.setSubtitles(subtitles);
        // An annotation made on the rows starts at the movie's beginning: once trimmed, at the
        // earliest time an item may have. Annotations may overlap: the second and third do.
        editor->settingsObject.setAnnotations(
            {annotation(0), annotation(600), annotation(900), annotation(2000), annotation(3900)});
        editor->settingsObject.setStartTime(c.trimStart);
        editor->settingsObject.setEndTime(c.trimEnd);
        editor->appState().setState(State::edition);
        ASSERT_TRUE(document->save(packageOf(name)));
        const auto saved = SnapshotSettings::readBytes(packageOf(name) / "snapshotSettings.json");
        ASSERT_TRUE(saved);

        editor->showDocument(other, true);
        editor->showDocument(document, true);
        EXPECT_TRUE(presented.empty()) << "nothing is told";
        const SnapshotSettings& read = document->snapshotSettings();
        ASSERT_TRUE(read.movieAttributes);
        // Every item of every row, as the trim stored it: its start on the trimmed clock, its length.
        const auto expectTimes = [&](const char* row, const auto& items, auto startOf, auto lengthOf,
                                     std::initializer_list<qint64> starts, qint64 length) {
            ASSERT_EQ(items.size(), starts.size()) << row;
            std::size_t index = 0;
            for (const qint64 start : starts) {
                EXPECT_EQ(startOf(items[index]).cmTime(), RationalTime(start - c.trimStart, 600)) << row << " " << index;
                EXPECT_EQ(lengthOf(items[index]).cmTime(), RationalTime(length, 600)) << row << " " << index;
                ++index;
            }
        };
        const auto effectStart = [](const EffectAttributes& item) { return item.startTime; };
        const auto effectLength = [](const EffectAttributes& item) { return item.duration; };
        expectTimes("effects", read.movieAttributes->effects, effectStart, effectLength, {144, 2400, 4800}, 1200);
        expectTimes("camera", read.movieAttributes->videoCommentAttributes.effects, effectStart, effectLength, {300},
                    1200);
        expectTimes(
            "subtitles", read.movieAttributes->subtitlesAttributes.subtitles,
            [](const SubtitleAttributes& item) { return item.startTime; },
            [](const SubtitleAttributes& item) { return item.duration; }, {300, 2400, 4200}, 600);
        expectTimes(
            "annotations", read.snapshotAttributes->annotationsAttributes.annotations,
            [](const AnnotationAttributes& item) { return item.start; },
            [](const AnnotationAttributes& item) { return item.duration; }, {0, 600, 900, 2000, 3900}, 600);

        editor->commitSettings(true); // the editor's own record of what it shows
        ASSERT_TRUE(document->save(packageOf(name)));
        const auto again = SnapshotSettings::readBytes(packageOf(name) / "snapshotSettings.json");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->toStdString(), saved->toStdString());
        presented.clear();
    }
}

// The start of each item of the four rows, in 1/600 s: effects, the camera bubble's, subtitles and
// annotations.
struct RowStarts {
    std::vector<qint64> effects, camera, subtitles, annotations;
    bool operator==(const RowStarts&) const = default;

    RowStarts shifted(qint64 by) const
    {
        RowStarts moved = *this;
        for (auto* row : {&moved.effects, &moved.camera, &moved.subtitles, &moved.annotations})
            for (qint64& start : *row) start += by;
        return moved;
    }
};

void PrintTo(const RowStarts& rows, std::ostream* out)
{
    const auto print = [out](const char* name, const std::vector<qint64>& row) {
        *out << name << " {";
        for (const qint64 start : row) *out << ' ' << start;
        *out << " } ";
    };
    print("effects", rows.effects);
    print("camera", rows.camera);
    print("subtitles", rows.subtitles);
    print("annotations", rows.annotations);
}

qint64 units(const MediaTime& time) { return time.cmTime().convertScale(600).value; }

RowStarts storedStarts(const SnapshotSettings& settings)
{
    RowStarts rows;
    const MovieAttributes& movie = settings.movieAttributes.value();
    for (const auto& effect : movie.effects) rows.effects.push_back(units(effect.startTime));
    for (const auto& effect : movie.videoCommentAttributes.effects) rows.camera.push_back(units(effect.startTime));
    for (const auto& subtitle : movie.subtitlesAttributes.subtitles) rows.subtitles.push_back(units(subtitle.startTime));
    for (const auto& annotation : settings.snapshotAttributes.value().annotationsAttributes.annotations)
        rows.annotations.push_back(units(annotation.start));
    return rows;
}

RowStarts shownStarts(const SettingsObject& object)
{
    RowStarts rows;
    for (const auto& effect : object.movieEffects()) rows.effects.push_back(effect->startTime.convertScale(600).value);
    for (const auto& effect : object.videoCommentEffetcs()) rows.camera.push_back(effect->startTime.convertScale(600).value);
    if (object.subtitles())
        for (const Subtitle& subtitle : object.subtitles()->subtitles.subtitles)
            rows.subtitles.push_back(subtitle.startTime.convertScale(600).value);
    for (const auto& annotation : object.annotations())
        rows.annotations.push_back(annotation->startTime.convertScale(600).value);
    return rows;
}

// A 10 s movie trimmed to begin at 3 s, with a zoom at 1 s, a camera effect at 2 s, a subtitle at
// 4 s and a rectangle at 3 s of the trimmed movie, saved. Whatever visits the trim mode, the
// document, its undo steps and its package hold every item there, on the trimmed clock, with the
// trim it belongs to; only the editor shows them on the whole movie's clock while trimming.
class TrimClockTest : public EditingStateTest {
protected:
    static constexpr qint64 trimStart = 1800;
    const RowStarts atFirst{{600}, {1200}, {2400}, {1800}};

    static std::shared_ptr<EffectSettings> effectAt(qint64 start)
    {
        auto effect = std::make_shared<EffectSettings>();
        effect->effectName = QStringLiteral("zoom");
        effect->startTime = RationalTime(start, 600);
        effect->duration = RationalTime(600, 600);
        effect->rectValues = {QRectF(0.25, 0.25, 0.5, 0.5)}; // a zoom always has its rectangle
        return effect;
    }
    static std::shared_ptr<AnnotationSettings> annotationAt(qint64 start)
    {
        auto annotation = std::make_shared<AnnotationSettings>(
            QStringLiteral("rectangle"), std::vector<double>{0.1, 0.1, 0.3, 0.3}, QMap<QString, QString>());
        annotation->startTime = RationalTime(start, 600);
        annotation->duration = RationalTime(600, 600);
        return annotation;
    }

    std::shared_ptr<CorvaneDocument> showTrimmedMovie(const std::string& name)
    {
        const auto document = show(name, true, true);
        SettingsObject& object = editor->settingsObject;
        object.setMovieEffects({effectAt(600)});
        object.setVideoCommentEffetcs({effectAt(1200)});
        auto subtitles = std::make_shared<SubtitlesObject>();
        subtitles->subtitles.subtitles = {{RationalTime(2400, 600), RationalTime(600, 600), QStringLiteral("Hi")}};
        object.setSubtitles(subtitles);
        object.setAnnotations({annotationAt(1800)});
        object.setStartTime(trimStart);
        object.setEndTime(6000);
        editor->commitSettings(true);
        EXPECT_TRUE(document->save(packageOf(name)));
        editor->stopSaveTimers();
        document->undoManager().clear();
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst);
        return document;
    }

    RowStarts shown() const { return shownStarts(editor->settingsObject); }
};

TEST_F(TrimClockTest, UndoAndRedoAcrossTheTrimModeLeaveEveryItemWhereItWas)
{
    {
        SCOPED_TRACE("a second trim, undone and redone after leaving");
        const auto document = showTrimmedMovie("second trim");
        QUndoStack& stack = document->undoManager();
        editor->appState().setState(State::videoEditing);
        EXPECT_EQ(shown(), atFirst.shifted(trimStart)) << "the trim mode shows the whole movie's clock";
        editor->settingsObject.setStartTime(2700);
        editor->appState().setState(State::edition);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst.shifted(-900));
        ASSERT_EQ(stack.count(), 1);

        stack.undo();
        EXPECT_EQ(editor->settingsObject.startTime(), trimStart);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst);
        EXPECT_EQ(shown(), atFirst);
        stack.redo();
        EXPECT_EQ(editor->settingsObject.startTime(), 2700);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst.shifted(-900));
        EXPECT_EQ(shown(), atFirst.shifted(-900));
    }
    {
        SCOPED_TRACE("a visit that changes nothing");
        const auto document = showTrimmedMovie("unchanged visit");
        editor->appState().setState(State::videoEditing);
        editor->appState().setState(State::edition);
        EXPECT_EQ(document->undoManager().count(), 0) << "no step";
        EXPECT_FALSE(document->hasUnsavedChanges()) << "nothing to write";
        EXPECT_FALSE(editor->saveTimer().isActive());
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst);
        EXPECT_EQ(shown(), atFirst);
    }
    {
        SCOPED_TRACE("an effect added in the trim mode, undone and redone after leaving");
        const auto document = showTrimmedMovie("added inside");
        QUndoStack& stack = document->undoManager();
        editor->appState().setState(State::videoEditing);
        EffectSettingsList effects = editor->settingsObject.movieEffects();
        effects.append(effectAt(3000)); // 5 s of the movie
        editor->settingsObject.setMovieEffects(effects);
        RowStarts added = atFirst;
        added.effects.push_back(1200);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), added);
        editor->appState().setState(State::edition);
        EXPECT_EQ(shown(), added);

        stack.undo();
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst);
        EXPECT_EQ(shown(), atFirst);
        stack.redo();
        EXPECT_EQ(storedStarts(document->snapshotSettings()), added);
        EXPECT_EQ(shown(), added);
    }
    {
        SCOPED_TRACE("an edit made outside the trim mode, undone inside it");
        const auto document = showTrimmedMovie("undone inside");
        QUndoStack& stack = document->undoManager();
        editor->settingsObject.setAnnotations({annotationAt(1800), annotationAt(300)});
        ASSERT_EQ(stack.count(), 1);
        editor->appState().setState(State::videoEditing);
        stack.undo();
        EXPECT_EQ(shown(), atFirst.shifted(trimStart)) << "restored onto the whole movie's clock";
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst);
        editor->appState().setState(State::edition);
        EXPECT_EQ(shown(), atFirst);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst);
        stack.redo();
        RowStarts redone = atFirst;
        redone.annotations.push_back(300);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), redone);
    }
}

// What the trim mode saves is what a killed program leaves: read again, every item is where it was
// and the trim is the one it belongs to.
TEST_F(TrimClockTest, ThePackageSavedInTheTrimModeReadsBackOnTheTrimmedClock)
{
    const auto document = showTrimmedMovie("saved inside");
    editor->appState().setState(State::videoEditing);
    editor->settingsObject.setStartTime(1200);
    // A rectangle made at 5 s of the movie.
    editor->settingsObject.setAnnotations({editor->settingsObject.annotations().front(), annotationAt(3000)});
    ASSERT_TRUE(editor->saveTimer().isActive());
    editor->saveDocumentInBackground();
    CorvaneDocument::waitForSaves();

    const auto read = std::make_shared<CorvaneDocument>();
    ASSERT_TRUE(read->load(packageOf("saved inside")));
    RowStarts expected = atFirst.shifted(trimStart - 1200);
    expected.annotations.push_back(3000 - 1200);
    EXPECT_EQ(storedStarts(read->snapshotSettings()), expected);
    EXPECT_EQ(read->snapshotSettings().movieAttributes->startTime.cmTime(), RationalTime(1200, 600));
    editor->showDocument(read, false);
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(presented.empty()) << "nothing is told";

    // Read again, a visit to the trim mode that changes nothing writes nothing: the package stays
    // as the kill left it, byte for byte.
    const auto file = packageOf("saved inside") / "snapshotSettings.json";
    const auto killed = SnapshotSettings::readBytes(file);
    ASSERT_TRUE(killed);
    editor->appState().setState(State::videoEditing);
    EXPECT_EQ(shown(), expected.shifted(1200));
    editor->appState().setState(State::edition);
    EXPECT_FALSE(read->hasUnsavedChanges());
    editor->saveDocumentInBackground();
    CorvaneDocument::waitForSaves();
    const auto after = SnapshotSettings::readBytes(file);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->toStdString(), killed->toStdString());
}

// The markers show the trim that leaving the trim mode stores, whatever changes the look while
// they are out: a preset keeps the trim the user set; an Undo or Redo keeps a marker moved since
// the trim was stored and takes the step's trim otherwise; a script's record brings its trim.
TEST_F(TrimClockTest, PresetsUndoAndRedoInTheTrimModeKeepTheTrimTheMarkersShow)
{
    struct Trim {
        qint64 begin, end;
        bool operator==(const Trim&) const = default;
    };
    // The editor in the trim mode, and the markers as the user drags them: a release writes the
    // marker's time into the trim.
    struct Trimming {
        MainViewController& editor;
        CorvaneDocument& document;
        QUndoStack& steps;
        MovieTracksViewController& timeline;
        void dragBegin(qint64 to)
        {
            timeline.beginMarker()->setTime({RationalTime(to, 600), false});
            editor.settingsObject.setStartTime(to);
        }
        void dragEnd(qint64 to)
        {
            timeline.endMarker()->setTime({RationalTime(to, 600), false});
            editor.settingsObject.setEndTime(to);
        }
    };
    const auto unitsOf = [](const MarkerView& marker) { return marker.time().time.convertScale(600).value; };
    const auto storedTrim = [](CorvaneDocument& document) {
        const MovieAttributes& movie = document.snapshotSettings().movieAttributes.value();
        return Trim{units(movie.startTime), units(movie.endTime)};
    };
    SnapshotAttributes preset = *CorvaneDocument::defaultSnapshotSettings().snapshotAttributes;
    preset.imageAttributes.padding = Padding(10);
    // The editor's state written, then read as a restart reads it: the trim and every item where
    // they were; saved again unchanged, the file stays byte for byte.
    const auto readsBack = [&](const std::string& name, const char* when, Trim trim) {
        SCOPED_TRACE(when);
        editor->saveDocumentInBackground();
        CorvaneDocument::waitForSaves();
        const std::filesystem::path package = packageOf(name);
        const auto written = SnapshotSettings::readBytes(package / "snapshotSettings.json");
        ASSERT_TRUE(written);
        CorvaneDocument read;
        ASSERT_TRUE(read.load(package));
        EXPECT_EQ(storedTrim(read), trim);
        EXPECT_EQ(storedStarts(read.snapshotSettings()), atFirst.shifted(trimStart - trim.begin));
        ASSERT_TRUE(read.save(package));
        const auto again = SnapshotSettings::readBytes(package / "snapshotSettings.json");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->toStdString(), written->toStdString());
    };
    const auto cropped = [](Trimming& t) { t.editor.settingsObject.setMovieCropAnimation(true); };

    const struct Case {
        const char* name;
        std::function<void(Trimming&)> before; // outside the trim mode, from the trim 3 s - 10 s
        std::function<void(Trimming&)> inside;
        Trim shown;  // the markers, and the editor's trim, after `inside`
        Trim stored; // the document's trim after `inside`
        Trim kept;   // the document's trim once the mode is left
    } cases[] = {
        {"a preset after the begin marker was dragged", nullptr,
         [&](Trimming& t) {
             t.dragBegin(2700);
             t.editor.applySnapshotSettings(preset);
         },
         {2700, 6000}, {2700, 6000}, {2700, 6000}},
        {"Undo of an earlier edit after the begin marker was dragged", cropped,
         [](Trimming& t) {
             t.dragBegin(2700);
             t.steps.undo();
         },
         {2700, 6000}, {1800, 6000}, {2700, 6000}},
        {"Undo, then only the end marker dragged", cropped,
         [](Trimming& t) {
             t.dragBegin(2700);
             t.steps.undo();
             t.dragEnd(4800);
         },
         {2700, 4800}, {1800, 6000}, {2700, 4800}},
        {"Undo of an edit that stored the dragged begin marker", nullptr,
         [](Trimming& t) {
             t.dragBegin(2700);
             t.editor.settingsObject.setMovieCropAnimation(true);
             t.steps.undo();
         },
         {1800, 6000}, {1800, 6000}, {1800, 6000}},
        {"Redo of a trim undone outside the mode",
         [](Trimming& t) {
             t.editor.appState().setState(State::videoEditing);
             t.dragBegin(2700);
             t.editor.appState().setState(State::edition);
             t.steps.undo();
         },
         [](Trimming& t) { t.steps.redo(); }, {2700, 6000}, {2700, 6000}, {2700, 6000}},
        {"a script's change of the trim's end", nullptr,
         [](Trimming& t) {
             SnapshotSettings scripted = t.document.snapshotSettings();
             scripted.movieAttributes->endTime = {4800, 600};
             t.document.setSnapshotSettings(scripted);
             t.document.setSnapshotSettingsChangeCount(t.document.snapshotSettingsChangeCount() + 1);
         },
         {1800, 4800}, {1800, 4800}, {1800, 4800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = showTrimmedMovie(c.name);
        MovieTracksViewController timeline;
        editor->movieTracksViewController = &timeline;
        editor->connectMovieTracksViewController();
        timeline.setPlayer(nullptr); // the markers stand where the trim says: this movie has no frames
        Trimming trimming{*editor, *document, document->undoManager(), timeline};
        if (c.before) c.before(trimming);
        editor->appState().setState(State::videoEditing);
        c.inside(trimming);

        EXPECT_EQ((Trim{unitsOf(*timeline.beginMarker()), unitsOf(*timeline.endMarker())}), c.shown)
            << "the markers show the trim";
        EXPECT_EQ((Trim{editor->settingsObject.startTime(), editor->settingsObject.endTime()}), c.shown);
        EXPECT_EQ(storedTrim(*document), c.stored);
        EXPECT_EQ(shown(), atFirst.shifted(trimStart)) << "no item moves on the whole movie";
        readsBack(c.name, "the package a kill in the trim mode leaves", c.stored);
        editor->appState().setState(State::edition);
        EXPECT_EQ(storedTrim(*document), c.kept);
        EXPECT_EQ(storedStarts(document->snapshotSettings()), atFirst.shifted(trimStart - c.kept.begin));
        readsBack(c.name, "the package once the trim mode is left", c.kept);
        editor->movieTracksViewController = tracks.get();
    }
}

// A document whose settings file cannot be read opens with the default look; the file stays as it
// is through a visit to the trim mode, and at the first change it is kept beside, and the user is
// told where.
TEST_F(EditingStateTest, ADamagedDocumentIsKeptUntilTheFirstChangeAndThenBeside)
{
    const std::string valid = [this] {
        makeDocument("valid", true, true);
        const auto bytes = SnapshotSettings::readBytes(packageOf("valid") / "snapshotSettings.json");
        return bytes ? bytes->toStdString() : std::string();
    }();
    ASSERT_FALSE(valid.empty());
    // Readable, but put in order as it is read: a trimmed movie whose reversed subtitle is turned
    // round; the one before the trim's start is where the trim leaves it.
    const std::string mended = [&] {
        auto settings = SnapshotSettings::fromPropertyList(valid);
        if (!settings) return std::string();
        MovieAttributes& movie = settings->movieAttributes.emplace();
        movie.startTime = {600, 600};
        movie.subtitlesAttributes.subtitles.edit() = {{"Before the trim", {-300, 600}, {300, 600}, std::nullopt},
                                                      {"Reversed", {1200, 600}, {-600, 600}, std::nullopt}};
        return settings->propertyList().value_or("");
    }();
    ASSERT_FALSE(mended.empty());
    static constexpr char random[] = "\x8f\x01\xfe\x7f\x00\x13 not a list";
    const struct Case {
        const char* name;
        std::string bytes;
        // What the first change saved holds of what was read.
        std::function<void(const SnapshotSettings&)> saved = {};
    } cases[] = {
        {"random bytes", std::string(random, sizeof random - 1)}, // a zero byte among them
        {"empty", ""},
        {"cut in half", valid.substr(0, valid.size() / 2)},
        {"JSON text", R"({"snapshotAttributes": {"imageSize": "w=1200,h=630"}})"},
        {"times put in order", mended,
         [](const SnapshotSettings& saved) {
             ASSERT_TRUE(saved.movieAttributes);
             EXPECT_EQ(saved.movieAttributes->startTime.cmTime(), RationalTime(600, 600));
             const auto& subtitles = saved.movieAttributes->subtitlesAttributes.subtitles;
             ASSERT_EQ(subtitles.size(), 2u);
             EXPECT_EQ(subtitles[0].startTime.cmTime(), RationalTime(-300, 600)) << "before the trim, kept";
             EXPECT_EQ(subtitles[1].startTime.cmTime(), RationalTime(600, 600)) << "turned round";
             EXPECT_EQ(subtitles[1].duration.cmTime(), RationalTime(600, 600));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("damaged ") + c.name;
        makeDocument(name, true, true);
        const auto file = packageOf(name) / "snapshotSettings.json";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        const auto document = std::make_shared<CorvaneDocument>();
        ASSERT_TRUE(document->load(packageOf(name)));
        presented.clear();
        editor->showDocument(document, false);
        ASSERT_EQ(presented.size(), 1u) << "the default look is told";

        editor->appState().setState(State::videoEditing);
        editor->appState().setState(State::edition);
        editor->saveDocumentInBackground();
        CorvaneDocument::waitForSaves();
        const auto untouched = SnapshotSettings::readBytes(file, 1 << 20);
        ASSERT_TRUE(untouched);
        EXPECT_EQ(untouched->toStdString(), c.bytes) << "left alone";
        EXPECT_EQ(document->undoManager().count(), 0);

        editor->settingsObject.setImageShadowSize(7);
        const auto kept = packageOf(name) / "snapshotSettings (unreadable).json";
        editor->saveDocumentInBackground();
        CorvaneDocument::waitForSaves();
        ASSERT_TRUE(testing::waitFor([&] { return presented.size() == 2u; }));
        EXPECT_NE(presented[1].failureReason.value_or("").find(kept.string()), std::string::npos);
        const auto original = SnapshotSettings::readBytes(kept, 1 << 20);
        ASSERT_TRUE(original);
        EXPECT_EQ(original->toStdString(), c.bytes) << "kept as it was";
        EXPECT_EQ(storedShadowSize(packageOf(name)), 7) << "the change is saved";
        if (c.saved) {
            const auto saved = SnapshotSettings::read(file);
            ASSERT_TRUE(saved);
            c.saved(*saved);
        }
    }
}

TEST_F(EditingStateTest, ACommitWithoutADocumentStoresNothing)
{
    editor->commitSettings(true);
    EXPECT_FALSE(editor->saveTimer().isActive());
}

} // namespace
} // namespace corvane
