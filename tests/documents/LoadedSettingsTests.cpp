/*
 * Checks how a document's stored settings are read when parts are damaged, out of order or
 * missing, and what the user is told about it. The reading tests start from the tree that
 * storedMovie() builds, change one part of it and turn it into XML with xmlOf();
 * readLoadedSettings() then returns the settings together with a record of what was left out or
 * mended. The tests compare both halves, so a repair that goes uncounted fails just as a wrong
 * value does. The notice is tested apart from reading, on counts filled in by hand. Cases build
 * their own tree, so damage from one does not reach the next.
 */
#include "Corvane/documents/LoadedSettings.h"

#include "Corvane/settings/PropertyListBridge.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "tests/support/SharedObjectPreset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// What a document that opened without some of its settings tells the user, in plain words.
TEST(LoadedSettingsTest, TheNoticeSaysWhatWasLeftOut)
{
    // The first three values of leftOut are counts by position: annotations with a number that is
    // not finite, annotations with too long a text, and overlay shapes. So {0, 2, 4, {}} gives no
    // first sentence, then "2 annotations have" and "4 overlay shapes hold". A count of 1 takes
    // the singular wording, which is why both forms have rows.
    const struct Case {
        const char* name;
        SettingsLeftOut leftOut;
        const char* reason; // none: nothing is told
    } cases[] = {
        {"nothing", {}, nullptr},
        {"one of each", {1, 1, 1, {}},
         "1 annotation holds a number that is not finite. 1 annotation has a text longer than 16384 characters. "
         "1 overlay shape holds a number that is not finite. The rest of the document opened as it was saved."},
        {"several annotations", {3, 0, 0, {}},
         "3 annotations hold numbers that are not finite. The rest of the document opened as it was saved."},
        {"long texts and shapes", {0, 2, 4, {}},
         "2 annotations have a text longer than 16384 characters. 4 overlay shapes hold numbers that are not finite. "
         "The rest of the document opened as it was saved."},
        {"items and times", {.unreadableItems = 1, .impossibleTimes = 2, .mendedTimes = 1},
         "1 annotation, effect or subtitle could not be read. 2 effects, subtitles or annotations have times that are "
         "not numbers. 1 time range was reversed or began before the movie, and was put in order. The rest of the "
         "document opened as it was saved."},
        {"unreadable settings", {.unreadableSettings = true},
         "Its settings could not be read: it opened with the default look. Its content opened as it was saved."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto notice = leftOutNotice(each.leftOut);
        // Nothing left out means no notice at all, not one with an empty text, so the loop moves
        // on before the notice is dereferenced.
        if (!each.reason) {
            EXPECT_FALSE(notice);
            continue;
        }
        // An assertion that ends the test, as the lines below dereference the notice.
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->description, "Some of this document could not be opened and was left out.");
        EXPECT_EQ(notice->failureReason, each.reason);
        EXPECT_FALSE(notice->userCancellation);
    }
}

// A movie's settings as a document stores them: two effects of the movie, one of the camera, two
// subtitles, a timed annotation and a trim range, each time a whole number of 1/600 s but one.
Json storedMovie()
{
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.name = "movie";
    MovieAttributes movie;
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = {600, 600};
    zoom.duration = {1200, 600};
    // Differs from the rectangle that a new effect takes, so a test can tell a kept rectangle from
    // a filled in one.
    zoom.rectValues = {{0.1, 0.2, 0.3, 0.4}};
    // The copy brings the duration and rectangle of the zoom along; the focus therefore runs from
    // 3000.5 to 4200.5, clear of the zoom at 600 to 1800.
    EffectAttributes focus = zoom;
    focus.effectName = "focus";
    focus.startTime = {3000.5, 600}; // a fraction, as other writers store them
    EffectAttributes appear = zoom;
    appear.effectName = "appear";
    movie.effects = {zoom, focus};
    movie.videoCommentAttributes.effects = {appear};
    // Text, start and duration: "one" lies at 1-2 s and "two" at 3-4 s, so there is a gap between
    // them.
    movie.subtitlesAttributes.subtitles = {{"one", {600, 600}, {600, 600}, {}}, {"two", {1800, 600}, {600, 600}, {}}};
    // The trim start sets the lower bound for the items' times. They count from it, so a start of
    // 300 lets them go down to -300; changing it changes the expected values of the cases that
    // start before the movie.
    movie.startTime = {300, 600};
    movie.endTime = {6000, 600};
    settings.movieAttributes = movie;
    AnnotationAttributes label;
    label.type = AnnotationType::text;
    label.values = {0.5, 0.5};
    label.text = "label";
    label.start = {600, 600};
    label.duration = {600, 600};
    settings.snapshotAttributes->annotationsAttributes.annotations = {label};
    return encodeValue(settings).value();
}

// The XML of a tree; a real of 98765.25 is written as NaN, which no writer of ours writes.
std::string xmlOf(const Json& tree)
{
    // The mark goes through the tree as an ordinary number and is swapped in the finished text, so
    // the reader meets the NaN in the XML itself.
    std::string xml = propertyListFromJson(tree).value();
    // Searches from the beginning each time and still ends, because the replacement does not
    // contain the searched text. The 21 is the length of that text: 6 for the opening tag, 8 for
    // the number and 7 for the closing tag.
    for (std::size_t at; (at = xml.find("<real>98765.25</real>")) != std::string::npos;)
        xml.replace(at, 21, "<real>nan</real>");
    return xml;
}

// Must match the number spelled out in xmlOf(), or the NaN cases would read a plain finite time. A
// quarter is exact in binary, so the number has a short exact decimal form to search for.
constexpr double nanMark = 98765.25;

// These helpers return references into the tree, so an assignment through them damages the tree
// that is then written as XML. Index 0 is the zoom and 1 the focus.
Json& effectAt(Json& tree, int index) { return tree["movieAttributes"]["effects"][index]; }
Json& cameraEffect(Json& tree) { return tree["movieAttributes"]["videoCommentAttributes"]["effects"][0]; }
Json& subtitleAt(Json& tree, int index) { return tree["movieAttributes"]["subtitlesAttributes"]["subtitles"][index]; }
Json& storedLabel(Json& tree) { return tree["snapshotAttributes"]["annotationsAttributes"]["annotations"][0]; }

// Keeps the stored order, so one comparison shows both which effects are left and that they did
// not change places.
std::vector<std::string> effectNames(const std::vector<EffectAttributes>& effects)
{
    std::vector<std::string> names;
    for (const EffectAttributes& effect : effects) names.push_back(effect.effectName);
    return names;
}

// The counterpart of effectNames() for subtitles, which are told apart by their text.
std::vector<std::string> subtitleTexts(const MovieAttributes& movie)
{
    std::vector<std::string> texts;
    for (const SubtitleAttributes& subtitle : movie.subtitlesAttributes.subtitles) texts.push_back(subtitle.text);
    return texts;
}

// One bad number hid a whole document, and times no movie holds made segments that could not be
// seen or selected, or became 0 unsaid at the next save: what cannot be read goes alone, what is
// out of order is put in order, each counted for the notice; what is in order reads back exactly.
TEST(LoadedSettingsTest, SegmentsThatCannotBeReadOrShownAreLeftOutOrPutInOrder)
{
    // The effects and subtitles are those expected to remain after reading, not those put in.
    const struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        std::vector<std::string> effects = {"zoom", "focus"};
        std::vector<std::string> subtitles = {"one", "two"};
        // The counts default to 0, so a row may stop early: a lone 1 after the two lists means one
        // unreadable item, and "0, 1" means one impossible time.
        int unreadable = 0, impossible = 0, mended = 0;
        std::function<void(const SnapshotSettings&)> check = {};
    } cases[] = {
        {"as stored", [](Json&) {},
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 0,
         [](const SnapshotSettings& read) {
             // The expected tree comes from a second call of storedMovie(), not from the one that
             // was read, so the two are compared without their id. The rest has to match exactly,
             // the fraction 3000.5 included.
             Json again = encodeValue(read).value(), stored = storedMovie();
             again.erase("id");
             stored.erase("id");
             EXPECT_EQ(again, stored);
         }},
        {"an effect of time scale 0", [](Json& tree) { effectAt(tree, 0)["duration"]["timeScale"] = 0; },
         {"focus"}, {"one", "two"}, 1},
        {"a subtitle that is no record", [](Json& tree) { subtitleAt(tree, 1) = 7; },
         {"zoom", "focus"}, {"one"}, 1},
        {"an annotation of an unknown kind",
         [](Json& tree) { storedLabel(tree)["type"] = "cloud"; },
         {"zoom", "focus"}, {"one", "two"}, 1, 0, 0,
         [](const SnapshotSettings& read) {
             EXPECT_TRUE(read.snapshotAttributes->annotationsAttributes.annotations.empty());
         }},
        {"a trim end of time scale 0", [](Json& tree) { tree["movieAttributes"]["endTime"]["timeScale"] = 0; },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // A bad trim end costs the end alone. The movie and its start of 300 remain, and it
             // counts as a mended time, where an effect with time scale 0 is dropped as
             // unreadable.
             EXPECT_EQ(read.movieAttributes->startTime, (MediaTime{300, 600}));
             EXPECT_EQ(read.movieAttributes->endTime, MediaTime::zero()) << "to the end";
         }},
        {"a start that is NaN", [](Json& tree) { effectAt(tree, 1)["startTime"]["value"] = nanMark; },
         {"zoom"}, {"one", "two"}, 0, 1},
        {"a subtitle longer than a movie holds",
         [](Json& tree) { subtitleAt(tree, 0)["duration"]["value"] = 1e300; },
         {"zoom", "focus"}, {"two"}, 0, 1},
        {"a transition that is NaN",
         [](Json& tree) { cameraEffect(tree)["exitDuration"]["value"] = nanMark; },
         {"zoom", "focus"}, {"one", "two"}, 0, 1, 0,
         [](const SnapshotSettings& read) {
             // One bad transition takes the whole effect with it. The camera's effects are a list
             // of their own, so the zoom and focus are untouched.
             EXPECT_TRUE(read.movieAttributes->videoCommentAttributes.effects.empty());
         }},
        {"a reversed effect", [](Json& tree) { effectAt(tree, 0)["duration"]["value"] = -300; },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // Starting at 600 with a length of -300, the effect covers 300 to 600: the start
             // moves back by 300 and the length becomes positive.
             EXPECT_EQ(read.movieAttributes->effects[0].startTime, (MediaTime{300, 600}));
             EXPECT_EQ(read.movieAttributes->effects[0].duration, (MediaTime{300, 600}));
             EXPECT_EQ(read.movieAttributes->effects[1].startTime, (MediaTime{3000.5, 600})) << "the other is kept";
         }},
        // The items count from the trim's start, 300: the movie begins at -300 on their clock.
        {"items before the trim, within the movie",
         [](Json& tree) {
             // Exactly the movie's beginning, which is still allowed. The three starts here are
             // all kept as stored and nothing is counted as mended.
             effectAt(tree, 0)["startTime"]["value"] = -300;
             subtitleAt(tree, 0)["startTime"]["value"] = -299.5;
             storedLabel(tree)["start"]["value"] = -1;
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 0,
         [](const SnapshotSettings& read) {
             EXPECT_EQ(read.movieAttributes->effects[0].startTime, (MediaTime{-300, 600}));
             EXPECT_EQ(read.movieAttributes->subtitlesAttributes.subtitles[0].startTime, (MediaTime{-299.5, 600}));
             EXPECT_EQ(read.snapshotAttributes->annotationsAttributes.annotations.at(0).start, (MediaTime{-1, 600}));
         }},
        {"a subtitle before the movie",
         [](Json& tree) { subtitleAt(tree, 0)["startTime"]["value"] = -900; },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // Stored at -900 to -300, it ends just where the movie begins. It is moved as a whole
             // by 600, to -300 to 300, and not cut down to nothing.
             const SubtitleAttributes& one = read.movieAttributes->subtitlesAttributes.subtitles[0];
             EXPECT_EQ(one.startTime, (MediaTime{-300, 600})) << "the movie's beginning";
             EXPECT_EQ(one.duration, (MediaTime{600, 600})) << "its length is kept";
         }},
        {"an annotation before the movie, reversed",
         [](Json& tree) {
             Json& label = storedLabel(tree);
             label["start"]["value"] = -400;
             label["duration"]["value"] = -120;
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // Two repairs on one item: turning it round gives -520 to -400, and as that is before
             // the movie it moves on to -300 with its length of 120. It still counts as one mended
             // time.
             const AnnotationAttributes& label = read.snapshotAttributes->annotationsAttributes.annotations.at(0);
             EXPECT_EQ(label.start, (MediaTime{-300, 600}));
             EXPECT_EQ(label.duration, (MediaTime{120, 600}));
         }},
        {"a reversed annotation within the movie",
         [](Json& tree) {
             Json& label = storedLabel(tree);
             label["start"]["value"] = -60;
             label["duration"]["value"] = -120;
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // Turned round, -60 with a length of -120 becomes -180 to -60. That is after -300, so
             // no move follows.
             const AnnotationAttributes& label = read.snapshotAttributes->annotationsAttributes.annotations.at(0);
             EXPECT_EQ(label.start, (MediaTime{-180, 600}));
             EXPECT_EQ(label.duration, (MediaTime{120, 600}));
         }},
        // Put in order at 4-5 s it would lie under the focus at 2-8 s, out of sight and reach.
        {"a reversed zoom put in order under a focus",
         [](Json& tree) {
             effectAt(tree, 0)["startTime"]["value"] = 3000;
             effectAt(tree, 0)["duration"]["value"] = -600;
             effectAt(tree, 1)["startTime"]["value"] = 1200;
             effectAt(tree, 1)["duration"]["value"] = 3600;
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // Turned round, the zoom covers 2400 to 3000, inside the focus at 1200 to 4800. With
             // its length of 600 it fits before the focus by starting at 600, a move of 1800, or
             // after it by starting at 4800, a move of 2400; the shorter move wins.
             const EffectAttributes& zoom = read.movieAttributes->effects[0];
             EXPECT_EQ(zoom.startTime, (MediaTime{600, 600})) << "right before the focus, the nearer side";
             EXPECT_EQ(zoom.duration, (MediaTime{600, 600}));
             EXPECT_EQ(read.movieAttributes->effects[1].startTime, (MediaTime{1200, 600})) << "the focus stays";
         }},
        // Subtitles may overlap: put in order at 3-4 s, over the other one, it stays there.
        {"a reversed subtitle put in order over another",
         [](Json& tree) {
             subtitleAt(tree, 0)["startTime"]["value"] = 2400;
             subtitleAt(tree, 0)["duration"]["value"] = -600;
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // 2400 less 600 is 1800, exactly the time of "two". Unlike the zoom above, it is not
             // moved aside.
             EXPECT_EQ(read.movieAttributes->subtitlesAttributes.subtitles[0].startTime, (MediaTime{1800, 600}));
         }},
        // Annotations may overlap: two at one time, and a reversed one put in order over both, stay
        // where they were put.
        {"overlapping annotations and a reversed one put in order over them",
         [](Json& tree) {
             Json& annotations = tree["snapshotAttributes"]["annotationsAttributes"]["annotations"];
             // A copy, so that the edits below leave the stored label as it was.
             Json reversed = annotations[0];
             reversed["start"]["value"] = 1500;
             reversed["duration"]["value"] = -900;
             annotations.push_back(annotations[0]);
             annotations.push_back(reversed);
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             const auto& annotations = read.snapshotAttributes->annotationsAttributes.annotations;
             ASSERT_EQ(annotations.size(), 3u);
             // The third was stored at 1500 with a length of -900, so it too begins at 600 once
             // turned round, and runs to 1500.
             for (const AnnotationAttributes& label : annotations) EXPECT_EQ(label.start, (MediaTime{600, 600}));
             EXPECT_EQ(annotations[0].duration, (MediaTime{600, 600}));
             EXPECT_EQ(annotations[1].duration, (MediaTime{600, 600}));
             EXPECT_EQ(annotations[2].duration, (MediaTime{900, 600}));
         }},
        {"a negative transition",
         [](Json& tree) { effectAt(tree, 0)["enterDuration"]["value"] = -1; },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // A negative transition is replaced by zero, not turned round as a negative duration
             // is, and the effect stays.
             EXPECT_EQ(read.movieAttributes->effects[0].enterDuration, (MediaTime{0, 1}));
         }},
        {"a reversed trim", [](Json& tree) { tree["movieAttributes"]["endTime"]["value"] = 60; },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // The end of 60 lies before the start of 300, so the two change places. The pair
             // counts as one mended time.
             EXPECT_EQ(read.movieAttributes->startTime, (MediaTime{60, 600}));
             EXPECT_EQ(read.movieAttributes->endTime, (MediaTime{300, 600}));
         }},
        {"a trim start that is NaN and an end before the movie",
         [](Json& tree) {
             tree["movieAttributes"]["startTime"]["value"] = nanMark;
             tree["movieAttributes"]["endTime"]["value"] = -600;
         },
         {"zoom", "focus"}, {"one", "two"}, 0, 0, 1,
         [](const SnapshotSettings& read) {
             // Both ends are bad for different reasons, yet the trim is one range and adds 1 to
             // the mended times. With both at zero the movie is untrimmed.
             EXPECT_EQ(read.movieAttributes->startTime.cmTime(), RationalTime::zero());
             EXPECT_EQ(read.movieAttributes->endTime.cmTime(), RationalTime::zero()) << "to the end";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, as the damage changes the tree in place.
        Json tree = storedMovie();
        c.damage(tree);
        const LoadedSettings read = readLoadedSettings(xmlOf(tree));
        // The text after << is evaluated only when the assertion fails, so back() is not called on
        // the empty log of a case that leaves nothing out.
        ASSERT_FALSE(read.leftOut.unreadableSettings) << read.leftOut.logLines.back();
        ASSERT_TRUE(read.settings.movieAttributes);
        EXPECT_EQ(read.settings.name, "movie");
        EXPECT_EQ(effectNames(read.settings.movieAttributes->effects), c.effects);
        EXPECT_EQ(subtitleTexts(*read.settings.movieAttributes), c.subtitles);
        EXPECT_EQ(read.leftOut.unreadableItems, c.unreadable);
        EXPECT_EQ(read.leftOut.impossibleTimes, c.impossible);
        EXPECT_EQ(read.leftOut.mendedTimes, c.mended);
        // One log line for each item counted, so an item has to fall under a single count. A
        // repair in two steps, such as the reversed annotation before the movie, must not log
        // twice.
        EXPECT_EQ(read.leftOut.logLines.size(), std::size_t(c.unreadable + c.impossible + c.mended));
        // Rows without a check hold an empty function, and calling that would throw.
        if (c.check) c.check(read.settings);
        EXPECT_TRUE(read.settings.propertyList()) << "the document saves again";
    }
}

// A zoom or focus stored without its rectangle, or a move without its rectangle or path, is shown on
// its row at the place a new one takes; the preview and the export must draw it there too, so it
// is read with that place. What is stored is kept, and nothing is told.
TEST(LoadedSettingsTest, EffectsStoredWithoutTheirPlaceAreReadAtTheDefaultPlace)
{
    // The same rectangle that storedMovie() gives its effects; the last check of the loop relies
    // on this for the focus, so change both together.
    const std::vector<wren::Rect> stored = {{0.1, 0.2, 0.3, 0.4}};
    const std::vector<wren::Rect> defaultRect = {{0.25, 0.25, 0.5, 0.5}};
    const std::vector<wren::Point> storedPath = {{0.3, 0.4}, {0.6, 0.7}};
    const std::vector<wren::Point> defaultPath = {{0.25, 0.25}, {0.5, 0.5}};
    const struct Case {
        const char* name;
        std::string effectName;
        std::vector<wren::Rect> rects;
        std::vector<wren::Point> points;
        // What is expected after reading. A move needs both parts to keep either: stored with its
        // rectangle but no path, it is read with the default rectangle and the default path.
        std::vector<wren::Rect> readRects;
        std::vector<wren::Point> readPoints;
    } cases[] = {
        {"a zoom without a rectangle", "zoom", {}, {}, defaultRect, {}},
        {"a focus without a rectangle", "focus", {}, {}, defaultRect, {}},
        {"a zoom with one", "zoom", stored, {}, stored, {}},
        {"a move without a path", "move", stored, {}, defaultRect, defaultPath},
        {"a move without a rectangle", "move", {}, storedPath, defaultRect, defaultPath},
        {"a move with both", "move", stored, storedPath, stored, storedPath},
        {"a follow-mouse, which has no place", "followmouse", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json tree = storedMovie();
        Json& effect = effectAt(tree, 0);
        // Made from scratch and not by editing the stored zoom, so no rectangle or path is carried
        // over into the rows that should lack one.
        EffectAttributes written;
        written.effectName = c.effectName;
        written.startTime = {600, 600};
        written.duration = {1200, 600};
        written.rectValues = c.rects;
        written.pointValues = c.points;
        // Assigns through the reference, which replaces the first effect in the tree and leaves
        // the focus beside it.
        effect = encodeValue(written).value();
        const LoadedSettings read = readLoadedSettings(xmlOf(tree));
        const EffectAttributes& first = read.settings.movieAttributes->effects.at(0);
        EXPECT_EQ(first.rectValues, c.readRects);
        EXPECT_EQ(first.pointValues, c.readPoints);
        // Filling in a place is not counted as a repair, so the user gets no notice of it.
        EXPECT_TRUE(read.leftOut.empty());
        EXPECT_EQ(read.settings.movieAttributes->effects.at(1).rectValues, stored) << "the other keeps its own";
    }
}

// Bytes that hold no settings hid the document and its content: they give the default look. So
// do bytes whose values would take far more memory than their size: a few megabytes of empty
// dictionaries, or one empty array or short text referenced millions of times.
TEST(LoadedSettingsTest, SettingsThatCannotBeReadGiveTheDefaultLook)
{
    Json noName = storedMovie();
    noName.erase("name");
    Json badFrameRate = storedMovie();
    // A time scale of 0 in the frame rate makes the settings as a whole unreadable, where the same
    // value in an effect or the trim end costs just that part.
    badFrameRate["movieAttributes"]["frameRate"]["timeScale"] = 0;
    std::string emptyDictionaries = xmlOf(storedMovie());
    std::string many = "<key>notes</key><array>";
    for (int index = 0; index < 500'000; ++index) many += "<dict/>";
    // Goes in right after the first opening tag, whose length is 6, so the list becomes an entry
    // of that dictionary. Half a million entries of 7 characters make about 3.5 MB of text, put
    // into settings that are otherwise in order, so it is the memory they would take that has to
    // stop the reading.
    emptyDictionaries.insert(emptyDictionaries.find("<dict>") + 6, many + "</array>");
    const struct {
        std::string bytes;
        // Rows that leave this out accept any reason, since an empty text is found in every
        // string. The memory rows name one, to show that the limit refused them and not some other
        // error.
        std::string reason = {};
    } cases[] = {
        {"<plist>"},
        {"garbage"},
        {""},
        {xmlOf(noName)},
        {xmlOf(badFrameRate)},
        {emptyDictionaries, "bytes of memory"},
        {testing::sharedObjectPreset("Arrays", testing::emptyArrayObject(), 1'000'000), "memory"},
        {testing::sharedObjectPreset("Texts", testing::shortTextObject(), 1'000'000), "memory"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters, as some of these inputs are megabytes long.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        const LoadedSettings read = readLoadedSettings(c.bytes);
        EXPECT_TRUE(read.leftOut.unreadableSettings);
        // Settings refused as a whole are not also counted item by item, which leaves the single
        // log line checked below.
        EXPECT_EQ(read.leftOut.unreadableItems + read.leftOut.impossibleTimes + read.leftOut.mendedTimes, 0);
        ASSERT_EQ(read.leftOut.logLines.size(), 1u);
        EXPECT_TRUE(read.leftOut.logLines[0].starts_with("settings left out, the default look is used: "));
        EXPECT_NE(read.leftOut.logLines[0].find(c.reason), std::string::npos) << read.leftOut.logLines[0];
        ASSERT_TRUE(read.settings.snapshotAttributes);
        // Compared in encoded form, so a difference in any stored attribute shows.
        EXPECT_EQ(encodeValue(*read.settings.snapshotAttributes).value(),
                  encodeValue(BuiltInSnapshotAttributes::defaultValue()).value());
        // Nothing is taken over in part: the rows built from storedMovie() did hold a movie, and
        // it is dropped with the rest.
        EXPECT_FALSE(read.settings.movieAttributes);
    }
}

} // namespace
} // namespace corvane
