/*
 * Checks how effect segments are created, read from a stored EffectSettings entry, edited and
 * written back, and how a kind links those values to a row's view and to the overlay. The path is
 * kind, makeValues(), update() with the stored entry, a change to a field, then effectSettings(),
 * which builds a new entry. Later tests go on through makeSegmentView() and parameterizable(),
 * whose adapter edits the values and tells the view's delegate. The last test runs in a process of
 * its own, because segment identifiers are counted for the whole process.
 */
#include "Corvane/settings/EffectSettings.h"
#include "Corvane/timeline/EffectParametizables.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/MovieTrackEffectProtocol.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"
#include "Corvane/timeline/SubtitleValues.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace corvane {
namespace {

const wren::Rect defaultRect(0.25, 0.25, 0.5, 0.5);
const std::vector<wren::Point> defaultPoints{{0.25, 0.25}, {0.5, 0.5}};

// Main video kinds come first and comment kinds after them. The tests compare this list by index,
// so a kind added or moved shifts the positions they expect.
std::vector<std::unique_ptr<MovieTrackEffectProtocol>> allKinds()
{
    std::vector<std::unique_ptr<MovieTrackEffectProtocol>> kinds = mainVideoEffectKinds();
    for (auto& kind : commentEffectKinds()) kinds.push_back(std::move(kind));
    return kinds;
}

// Builds the full list on each call and moves the match out of it; the other kinds are destroyed
// on return. The result is therefore a fresh object that the caller owns, or null for an unknown
// name.
std::unique_ptr<MovieTrackEffectProtocol> kindNamed(const QString& name)
{
    for (auto& kind : allKinds())
        if (kind->name() == name) return std::move(kind);
    return nullptr;
}

// A stored entry of `name` from 3/2 s for 5/2 s (a time scale of its own), with what the
// timeline does not edit set away from its defaults.
std::shared_ptr<EffectSettings> storedEffect(const char* name, std::vector<QRectF> rects = {},
                                             std::vector<QPointF> points = {}, std::vector<double> numbers = {})
{
    auto effect = std::make_shared<EffectSettings>();
    effect->effectName = QString::fromLatin1(name);
    // Scale 2 instead of the 600 that new values use: a read that rescaled 3/2 to 900/600 would be
    // caught where value and scale are compared apart.
    effect->startTime = RationalTime(3, 2);
    effect->duration = RationalTime(5, 2);
    effect->rectValues = std::move(rects);
    effect->pointValues = std::move(points);
    effect->floatValues = std::move(numbers);
    effect->properties = {{QStringLiteral("shape"), QStringLiteral("round")}};
    effect->enterDuration = MediaTime{1, 4};
    effect->exitDuration = MediaTime{3, 4};
    effect->enterTimingFunction = EasingFunction::linear;
    effect->exitTimingFunction = EasingFunction::none;
    return effect;
}

// Values of the stored entry's kind, read from it.
template <class Values>
std::shared_ptr<Values> readValues(const EffectSettings& stored)
{
    const auto kind = kindNamed(stored.effectName);
    // A fatal ASSERT needs a function returning void, so failures are recorded with EXPECT and a
    // null is handed on. Callers dereference the result at once, so the name given must be that of
    // a real kind.
    EXPECT_TRUE(kind) << stored.effectName.toStdString();
    if (!kind) return nullptr;
    auto values = std::dynamic_pointer_cast<Values>(kind->makeValues());
    EXPECT_TRUE(values);
    if (values) values->update(stored);
    return values;
}

// ---------------------------------------------------------------- new segments

TEST(EffectSegmentValues, EachKindStartsWithItsDefaults)
{
    struct Case {
        const char* name;
        std::int64_t durationUnits; // at 600 a second
        std::vector<QRectF> rects;
        std::vector<QPointF> points;
        std::vector<double> numbers;
    };
    const QRectF rect(0.25, 0.25, 0.5, 0.5);
    // Same order as allKinds(), since the loop pairs the two by index. An empty list means that
    // the kind writes nothing of that sort; focus writes its dimming first and its corner radius
    // second.
    const std::vector<Case> cases{
        {"zoom", 1200, {rect}, {}, {}},
        {"move", 1200, {rect}, {{0.25, 0.25}, {0.5, 0.5}}, {}},
        {"followmouse", 1200, {}, {}, {1.0}},
        {"focus", 1200, {rect}, {}, {0.5, 0}},
        {"appear", 600, {}, {}, {}},
        {"disappear", 600, {}, {}, {}},
        {"hide", 1200, {}, {}, {}},
        {"fullscreen", 1200, {}, {}, {}},
    };
    const auto kinds = allKinds();
    ASSERT_EQ(kinds.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kinds[index]->name(), QString::fromLatin1(c.name)) << "the kinds come in menu order";
        const auto values = kinds[index]->makeValues();
        ASSERT_TRUE(values);
        EXPECT_EQ(values->effectName, QString::fromLatin1(c.name));
        EXPECT_EQ(values->startTime, RationalTime(0, 600));
        // Value and scale are compared apart, so 1200/600 passes where the equal time 2/1 would
        // not.
        EXPECT_EQ(values->duration.value, c.durationUnits);
        EXPECT_EQ(values->duration.timeScale, 600);
        EXPECT_EQ(values->minimumDuration.value, c.durationUnits);
        EXPECT_EQ(values->minimumDuration.timeScale, 600);

        const auto written = values->effectSettings();
        EXPECT_EQ(written->effectName, QString::fromLatin1(c.name));
        EXPECT_EQ(written->startTime, RationalTime(0, 600));
        EXPECT_EQ(written->duration, values->duration);
        EXPECT_EQ(written->rectValues, c.rects);
        EXPECT_EQ(written->pointValues, c.points);
        EXPECT_EQ(written->floatValues, c.numbers);
        EXPECT_TRUE(written->properties.isEmpty());
    }
}

TEST(EffectSegmentValues, PlainSegmentValuesWriteTheirTimesUnderNoName)
{
    // Plain values belong to no effect and still write an entry, with "none" where an effect would
    // put its name.
    MovieTrackSegmentValues values;
    values.startTime = RationalTime(1, 1);
    values.duration = RationalTime(2, 1);
    const auto written = values.effectSettings();
    EXPECT_EQ(written->effectName, QStringLiteral("none"));
    EXPECT_EQ(written->startTime, RationalTime(1, 1));
    EXPECT_EQ(written->duration, RationalTime(2, 1));
}

// ---------------------------------------------------------------- stored segments

TEST(EffectSegmentValues, AStoredEntryIsReadWithTheKindsDefaultsForWhatItLacks)
{
    const QRectF stored(0.1, 0.2, 0.3, 0.4);
    const wren::Rect storedRect(0.1, 0.2, 0.3, 0.4);

    const auto zoomWithout = readValues<ZoomEffectValues>(*storedEffect("zoom"));
    EXPECT_EQ(zoomWithout->rectValue, defaultRect);
    // Of two stored rectangles the first is the one shown.
    EXPECT_EQ(readValues<ZoomEffectValues>(*storedEffect("zoom", {stored, QRectF(0, 0, 1, 1)}))->rectValue, storedRect);

    struct FocusCase {
        std::vector<double> numbers;
        double dimmed;
        double cornerRadius;
    };
    // Numbers are read by position. {0.8} gives a dimming of 0.8 and leaves the radius at its
    // default 0; {0.8, 12} gives both; the 7 in the last case has no field and is passed over in
    // reading.
    for (const FocusCase& c : {FocusCase{{}, 0.5, 0}, FocusCase{{0.8}, 0.8, 0}, FocusCase{{0.8, 12}, 0.8, 12},
                               FocusCase{{0.8, 12, 7}, 0.8, 12}}) {
        SCOPED_TRACE(::testing::Message() << c.numbers.size() << " numbers");
        const auto focus = readValues<FocusEffectValues>(*storedEffect("focus", {}, {}, c.numbers));
        EXPECT_EQ(focus->rectValue, defaultRect);
        EXPECT_EQ(focus->dimmedValue, c.dimmed);
        EXPECT_EQ(focus->cornerRadius, c.cornerRadius);
    }

    EXPECT_EQ(readValues<FollowMouseEffectValues>(*storedEffect("followmouse"))->zoomValue, 1.0);
    EXPECT_EQ(readValues<FollowMouseEffectValues>(*storedEffect("followmouse", {}, {}, {2.5}))->zoomValue, 2.5);

    struct MoveCase {
        const char* what;
        std::vector<QRectF> rects;
        std::vector<QPointF> points;
        wren::Rect rect;
        std::vector<wren::Point> path;
    };
    // Window and path count only as a pair. With the rectangle (0.1, 0.2, 0.3, 0.4) stored but no
    // path, the rectangle is passed over too, and the move shows (0.25, 0.25, 0.5, 0.5) with the
    // path of a new move.
    const std::vector<MoveCase> moves{
        {"both", {stored}, {{0.7, 0.7}}, storedRect, {{0.7, 0.7}}},
        {"a rectangle without its path: a new move's", {stored}, {}, defaultRect, defaultPoints},
        {"a path without its rectangle: a new move's", {}, {{0.7, 0.7}}, defaultRect, defaultPoints},
        {"neither", {}, {}, defaultRect, defaultPoints},
    };
    for (const MoveCase& c : moves) {
        SCOPED_TRACE(c.what);
        const auto move = readValues<MoveEffectValues>(*storedEffect("move", c.rects, c.points));
        EXPECT_EQ(move->rectValue, c.rect);
        EXPECT_EQ(move->pointsValues, c.path);
    }
}

TEST(EffectSegmentValues, TimesAreReadAsStoredAndTheMinimumStaysTheKinds)
{
    const auto zoom = readValues<ZoomEffectValues>(*storedEffect("zoom"));
    EXPECT_EQ(zoom->startTime.value, 3);
    EXPECT_EQ(zoom->startTime.timeScale, 2);
    EXPECT_EQ(zoom->duration.value, 5);
    EXPECT_EQ(zoom->duration.timeScale, 2);
    // The minimum comes from the kind and not from the entry: 2 s here, although the stored
    // segment lasts 2.5 s.
    EXPECT_EQ(zoom->minimumDuration, RationalTime(1200, 600));

    auto shortEffect = storedEffect("appear");
    // A tenth of a second, below the kind's minimum of 1 s: reading must not stretch it, or an
    // untouched entry would change when written.
    shortEffect->duration = RationalTime(1, 10);
    const auto appear = readValues<AppearEffectValues>(*shortEffect);
    EXPECT_EQ(appear->duration, RationalTime(1, 10));
    EXPECT_EQ(appear->minimumDuration, RationalTime(600, 600));
}

// What a segment does not edit is written back as it was stored: its properties, its entering and
// leaving, further rectangles and numbers, and every parameter the user left alone.
TEST(EffectSegmentValues, AnUneditedSegmentWritesItsEntryExactlyAsStored)
{
    const QRectF stored(0.1, 0.2, 0.3, 0.4);
    // Chosen so that a careless write would show. The one-number focus must not grow to two
    // numbers, the follow without a number must not gain its default 1.0, and the fullscreen entry
    // carries a rectangle, a point and a number that have to come through untouched.
    const std::vector<std::shared_ptr<EffectSettings>> entries{
        storedEffect("zoom", {stored, QRectF(0, 0, 1, 1)}),
        storedEffect("move", {stored}, {{0.5, 0.5}, {0.9, 0.9}}),
        storedEffect("focus", {stored}, {}, {0.8}),
        storedEffect("focus", {stored}, {}, {0.8, 12, 7}),
        storedEffect("followmouse"),
        storedEffect("followmouse", {}, {}, {2.5, 3}),
        storedEffect("appear"),
        storedEffect("fullscreen", {stored}, {{0.1, 0.1}}, {4}),
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(::testing::Message() << entry->effectName.toStdString() << " with " << entry->rectValues.size()
                                        << " rectangles, " << entry->pointValues.size() << " points, "
                                        << entry->floatValues.size() << " numbers");
        const auto kind = kindNamed(entry->effectName);
        ASSERT_TRUE(kind);
        const auto values = kind->makeValues();
        values->update(*entry);
        const auto written = values->effectSettings();
        EXPECT_EQ(*written, *entry);
        EXPECT_NE(written, entry) << "a new entry: the stored one is never changed in place";
    }
}

// A rectangle or path the entry lacks is shown with its default, and written so: the compositor
// draws what the row and the overlay show. The rest of the entry stays.
TEST(EffectSegmentValues, WhatAStoredEntryLacksIsWrittenAsShown)
{
    const QRectF stored(0.1, 0.2, 0.3, 0.4);
    const QRectF defaultStoredRect(0.25, 0.25, 0.5, 0.5);
    const std::vector<QPointF> defaultStoredPoints{{0.25, 0.25}, {0.5, 0.5}};
    // Rectangles and points are filled in, while numbers are not: the focus shows a radius of 0
    // but still writes just {0.8}. A move lacking either half writes both defaults, so the
    // rectangle stored without a path is replaced by (0.25, 0.25, 0.5, 0.5).
    const struct Case {
        const char* what;
        std::shared_ptr<EffectSettings> entry;
        std::vector<QRectF> rects;
        std::vector<QPointF> points;
    } cases[] = {
        {"a zoom without a rectangle", storedEffect("zoom"), {defaultStoredRect}, {}},
        {"a focus without a rectangle", storedEffect("focus", {}, {}, {0.8}), {defaultStoredRect}, {}},
        {"a move without a path", storedEffect("move", {stored}), {defaultStoredRect}, defaultStoredPoints},
        {"a move without a rectangle", storedEffect("move", {}, {{0.9, 0.9}}), {defaultStoredRect}, defaultStoredPoints},
        {"a move with neither", storedEffect("move"), {defaultStoredRect}, defaultStoredPoints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto kind = kindNamed(c.entry->effectName);
        ASSERT_TRUE(kind);
        const auto values = kind->makeValues();
        values->update(*c.entry);
        const auto written = values->effectSettings();
        EXPECT_EQ(written->rectValues, c.rects);
        EXPECT_EQ(written->pointValues, c.points);
        EXPECT_EQ(written->floatValues, c.entry->floatValues);
        EXPECT_EQ(written->properties, c.entry->properties);
        EXPECT_EQ(written->enterDuration, c.entry->enterDuration);
    }
}

TEST(EffectSegmentValues, AnEditedParameterIsWrittenOverTheStoredEntry)
{
    const QRectF stored(0.1, 0.2, 0.3, 0.4);
    const QRectF edited(0.5, 0.5, 0.25, 0.25);

    {
        SCOPED_TRACE("focus: both numbers once either changed");
        const auto entry = storedEffect("focus", {stored, QRectF(0, 0, 1, 1)}, {}, {0.8});
        const auto focus = readValues<FocusEffectValues>(*entry);
        // The entry stores just {0.8}. Writing the radius in second place needs a first number, so
        // the dimming read earlier goes out with it as {0.8, 12}.
        focus->cornerRadius = 12;
        const auto written = focus->effectSettings();
        EXPECT_EQ(written->floatValues, (std::vector<double>{0.8, 12}));
        EXPECT_EQ(written->rectValues, entry->rectValues) << "the rectangles were not edited";
        EXPECT_EQ(written->properties, entry->properties);
    }
    {
        SCOPED_TRACE("focus: a third number stays");
        const auto focus = readValues<FocusEffectValues>(*storedEffect("focus", {}, {}, {0.8, 12, 7}));
        // Replaces the first of {0.8, 12, 7}; the 7 was not read into a field and has to come from
        // the stored entry.
        focus->dimmedValue = 0.3;
        EXPECT_EQ(focus->effectSettings()->floatValues, (std::vector<double>{0.3, 12, 7}));
    }
    {
        SCOPED_TRACE("zoom: the first rectangle, the others stay");
        const auto zoom = readValues<ZoomEffectValues>(*storedEffect("zoom", {stored, QRectF(0, 0, 1, 1)}));
        zoom->rectValue = wren::Rect(0.5, 0.5, 0.25, 0.25);
        EXPECT_EQ(zoom->effectSettings()->rectValues, (std::vector<QRectF>{edited, QRectF(0, 0, 1, 1)}));
    }
    {
        SCOPED_TRACE("move: the path alone");
        const auto move = readValues<MoveEffectValues>(*storedEffect("move", {stored}, {{0.25, 0.3}}));
        // A path set on the values directly does not move the window; keeping the two together is
        // the work of the kind's adapter, tested further down.
        move->pointsValues = {{0.4, 0.4}};
        const auto written = move->effectSettings();
        EXPECT_EQ(written->rectValues, (std::vector<QRectF>{stored}));
        EXPECT_EQ(written->pointValues, (std::vector<QPointF>{{0.4, 0.4}}));
    }
    {
        SCOPED_TRACE("follow the mouse, and new times");
        const auto entry = storedEffect("followmouse", {}, {}, {2.5, 3});
        const auto follow = readValues<FollowMouseEffectValues>(*entry);
        follow->zoomValue = 4;
        // 600/600 is 1 s and must equal the 1/1 expected below. The duration was not touched and
        // stays at 5/2.
        follow->startTime = RationalTime(600, 600);
        const auto written = follow->effectSettings();
        EXPECT_EQ(written->floatValues, (std::vector<double>{4, 3}));
        EXPECT_EQ(written->startTime, RationalTime(1, 1));
        EXPECT_EQ(written->duration, entry->duration);
        EXPECT_EQ(written->enterDuration, entry->enterDuration);
        EXPECT_EQ(written->exitTimingFunction, entry->exitTimingFunction);
    }
}

// ---------------------------------------------------------------- the kinds

// The row of a segment, counting what it hears.
struct CountingRow : MovieTrackSegmentViewDelegate {
    int changes = 0;
    void segmentViewDidChange(MovieTrackSegmentView&) override { ++changes; }
};

TEST(EffectKinds, EachKindShowsItsValuesAndOnlyThoseOfAnEffect)
{
    auto subtitle = std::make_shared<SubtitleValues>();
    for (const auto& kind : allKinds()) {
        SCOPED_TRACE(kind->name().toStdString());
        std::unique_ptr<MovieTrackSegmentView> view(kind->makeSegmentView(kind->makeValues()));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->title(), kind->name());
        EXPECT_TRUE(dynamic_cast<MovieTrackEffectSegmentView*>(view.get()));
    }
    for (const auto& kind : mainVideoEffectKinds()) {
        SCOPED_TRACE(kind->name().toStdString());
        EXPECT_FALSE(kind->makeSegmentView(subtitle)) << "values of no effect: no view";
    }
    for (const auto& kind : commentEffectKinds()) {
        SCOPED_TRACE(kind->name().toStdString());
        std::unique_ptr<MovieTrackSegmentView> view(kind->makeSegmentView(subtitle));
        ASSERT_TRUE(view) << "the camera bubble's kinds show any values";
        EXPECT_EQ(view->title(), QString());
    }
}

TEST(EffectKinds, OnlyZoomMoveAndFocusGiveTheOverlayAnObjectAndOnlyForTheirOwnSegments)
{
    std::vector<std::unique_ptr<MovieTrackSegmentView>> views;
    // The views are made by one set of kinds and asked about by a second set, so a match cannot
    // rest on the kind object that made the view.
    for (const auto& kind : allKinds()) views.emplace_back(kind->makeSegmentView(kind->makeValues()));
    const auto kinds = allKinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (std::size_t v = 0; v < views.size(); ++v) {
            // With eight kinds, 64 pairs are tried and three give an object: a kind with a segment
            // of its own at index 0 (zoom), 1 (move) and 3 (focus). Index 2, followmouse, is ruled
            // out by name, and those from 4 on by the bound.
            const bool edited = k == v && k < 4 && kinds[k]->name() != QStringLiteral("followmouse");
            SCOPED_TRACE(::testing::Message() << kinds[k]->name().toStdString() << " for a "
                                            << views[v]->title().toStdString() << " segment");
            EXPECT_EQ(bool(kinds[k]->parameterizable(views[v].get())), edited);
        }
        // A null view is a valid argument and gives no object.
        EXPECT_FALSE(kinds[k]->parameterizable(nullptr));
    }
}

TEST(EffectKinds, ZoomAndFocusEditsAreWrittenByTheRowWithoutRereading)
{
    for (const char* name : {"zoom", "focus"}) {
        SCOPED_TRACE(name);
        const auto kind = kindNamed(QString::fromLatin1(name));
        std::unique_ptr<MovieTrackSegmentView> view(kind->makeSegmentView(kind->makeValues()));
        const auto adapter = kind->parameterizable(view.get());
        ASSERT_TRUE(adapter);
        const wren::Rect edited(0.1, 0.1, 0.4, 0.4);
        // The answer tells whether the overlay has to read the values again. Here it has not: the
        // rectangle is taken as given, so what the overlay shows already matches.
        EXPECT_FALSE(adapter->update(0, edited)) << "without a row";
        CountingRow row;
        view->setDelegate(&row);
        EXPECT_FALSE(adapter->update(0, edited));
        EXPECT_EQ(row.changes, 1);
        EXPECT_EQ(std::get<wren::Rect>(adapter->values().at(0).value), edited);
    }
}

// The move's kind keeps the window and the path together and inside the video, then has the row
// write them and the overlay read them again.
TEST(EffectKinds, TheMovesHandlerKeepsItsPointsWhereItsWindowFits)
{
    const auto kind = kindNamed(QStringLiteral("move"));
    // The test keeps a share in the values the view gets, so what the adapter does to them can be
    // read here directly.
    auto values = std::make_shared<MoveEffectValues>();
    values->rectValue = wren::Rect(0.25, 0.375, 0.5, 0.25);
    std::unique_ptr<MovieTrackSegmentView> view(kind->makeSegmentView(values));
    CountingRow row;
    view->setDelegate(&row);
    const auto adapter = kind->parameterizable(view.get());
    ASSERT_TRUE(adapter);

    // Width 0.5: x into 0.25…0.75; height 0.25: y into 0.125…0.875; the window follows the first.
    EXPECT_TRUE(adapter->update(1, std::vector<wren::Point>{{0, 1}, {1, 0}, {0.3, 0.5}}));
    EXPECT_EQ(row.changes, 1);
    EXPECT_EQ(values->pointsValues, (std::vector<wren::Point>{{0.25, 0.875}, {0.75, 0.125}, {0.3, 0.5}}));
    // The window's centre goes to the first point: 0.25 - 0.5 / 2 = 0 and 0.875 - 0.25 / 2 = 0.75.
    EXPECT_EQ(values->rectValue, wren::Rect(0, 0.75, 0.5, 0.25));

    // The window dragged to the right edge: the first point goes to its centre.
    EXPECT_TRUE(adapter->update(0, wren::Rect(0.5, 0.75, 0.5, 0.25)));
    EXPECT_EQ(row.changes, 2);
    // 0.5 + 0.5 / 2 = 0.75 and 0.75 + 0.25 / 2 = 0.875. Index 0 is the window and index 1 the
    // path.
    EXPECT_EQ(values->pointsValues.front(), (wren::Point{0.75, 0.875}));

    // The segment now holds values of another kind: the handler answers false and tells no one.
    view->setSegmentValues(std::make_shared<ZoomEffectValues>());
    // Reset after the swap, so that a notice caused by the swap itself would not count against the
    // update.
    row.changes = 0;
    EXPECT_FALSE(adapter->update(1, std::vector<wren::Point>{{0, 0}}));
    EXPECT_EQ(row.changes, 0);
}

// ---------------------------------------------------------------- segment identifiers

// The first segment view of a process is 1, whatever other tests made before: the count runs in
// a fresh process of its own.
TEST(SegmentIdentifiersDeathTest, StartAtOneAndGrowByOne)
{
    // With this style GoogleTest starts the test binary again for the child and runs just this
    // test in it, so no earlier test has used up identifiers. The default style forks the running
    // process and would take its count along.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both the exit code and the text on stderr are checked; printing the three numbers makes a
    // mismatch readable in the failure message. ZoomEffectSegmentView draws from the same count as
    // MovieTrackSegmentView: 1, then 2, and the next one is 3.
    EXPECT_EXIT(
        {
            const MovieTrackSegmentView a;
            const ZoomEffectSegmentView b;
            const std::uint64_t next = MovieTrackSegmentView::nextIdentifier();
            std::fprintf(stderr, "ids %llu %llu %llu\n", static_cast<unsigned long long>(a.id),
                         static_cast<unsigned long long>(b.id), static_cast<unsigned long long>(next));
            std::exit(a.id == 1 && b.id == 2 && next == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ids 1 2 3");
}

} // namespace
} // namespace corvane
