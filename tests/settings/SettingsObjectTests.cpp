/*
 * Checks the settings object largely through Qt's property system, walking its meta-object and
 * reading or writing properties by name. A change can show up on two channels: the notify signal
 * of the property, and the object's one change callback, whose flag tells whether a key of the
 * views group changed. Two small recorders listen on these channels, and the tests compare what
 * they gathered with the dependency lists the class publishes. Pausing and observer brackets
 * silence the callback while setters go on storing values; the brackets leave the notify signals
 * running. Callers must balance the brackets to get the callback back.
 */
#include "Corvane/settings/SettingsObject.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// Counts the notices of one signal.
class NoticeCounter : public QObject {
    Q_OBJECT
public:
    // Nothing resets this count, so a test that wants a fresh start makes a new counter.
    int notices = 0;
public slots:
    // Found at run time by the text "count()", because the notify signal is known just as a
    // QMetaMethod and that form of connect takes a method on both ends. Renaming the slot would
    // still compile but the lookup would fail.
    void count() { ++notices; }
};

// Every call of the change callback, with its flag.
struct Callbacks {
    // One entry per call, in call order, so comparing the whole vector checks the number of calls
    // and their flags together.
    std::vector<bool> flags;

    // The callback keeps a pointer to this recorder, so the recorder must stay at its address as
    // long as the object may call it. A copy made after installing would not receive further
    // flags.
    void install(SettingsObject& object)
    {
        object.settingsChangesActions = [this](SettingsObject&, bool settingsViewsChanged) {
            flags.push_back(settingsViewsChanged);
        };
    }
};

TEST(SettingsObjectTest, NewObjectHoldsTheDefaults)
{
    const SettingsObject object;
    const RgbaColor white{1, 1, 1, 1}, black{0, 0, 0, 1}, clear{0, 0, 0, 0};
    // The literals fix the type as well as the value: a plain 0 or 10 would make an int variant,
    // hence qint64(0) and 10.0. These 73 rows, with the five colours and the six lists and objects
    // checked further down, make up the 84 properties of the class.
    const std::vector<std::pair<const char*, QVariant>> defaults{
        {"imageSize", QString()},
        {"textContentPadding", 10.0},
        {"textFontName", QString()},
        {"textFontSize", 13.0},
        {"textThemeName", QString()},
        {"textLanguageName", QString()},
        {"imageContentPadding", 10.0},
        {"imageDrawShadow", false},
        {"imageShadowSize", 0.0},
        {"imageShadowAngle", 0.0},
        {"imageShadowBlur", 0.0},
        {"imageCornerRadius", 0.0},
        {"imageBorderWidth", 0.0},
        {"imageRotation", 0.0},
        {"imageApplyPerspective", false},
        {"imagePerspectivePoint", QPointF(0, 0)},
        {"movieKeepOriginalAudio", true},
        {"movieCursorSize", 50.0},
        {"movieCropAnimation", true},
        {"showVideoComment", true},
        {"videoCommentPadding", 100.0},
        {"videoCommentSize", 300.0},
        {"videoCommentZoom", 1.0},
        {"videoCommentPosition", qint64(0)},
        {"videoCommentBorderType", qint64(0)},
        {"videoCommentBorderColor", QVariant::fromValue(white)},
        {"videoCommentBorderWidth", 15.0},
        {"hasSubstitles", false},
        {"subtitlesFontName", QString()},
        {"subtitlesAbsoluteFontSize", 16.0},
        {"subtitlesColor", QVariant::fromValue(black)},
        {"subtitlesPadding", 0.0},
        {"subtitlesMargin", 0.0},
        {"subtitlesPosition", QStringLiteral("bottomCenter")},
        {"subtitlesBackgroundType", QStringLiteral("none")},
        {"subtitlesBackgroundColor", QVariant::fromValue(clear)},
        {"subtitlesBackgroundBlur", 0.0},
        {"showHotKeys", false},
        {"hotKeysPosition", QStringLiteral("bottomCenter")},
        {"hotKeysPadding", 0.1},
        {"hotKeysScale", 0.1},
        {"hotKeysTheme", QStringLiteral("gray")},
        {"hasAnnotations", false},
        {"hideEmail", false},
        {"startTime", qint64(0)},
        {"endTime", qint64(0)},
        {"drawLogo", false},
        {"logoPadding", 10.0},
        {"logoPosition", qint64(0)},
        {"logoImage", QImage()},
        {"logoScale", 1.0},
        {"drawBackground", false},
        {"backgroundType", QStringLiteral("color")},
        {"backgroundImage", QImage()},
        {"backgroundCornerRadius", 0.0},
        {"backgroundBorderWidth", 0.0},
        {"backgroundAlpha", 1.0},
        {"dynamicBackgroundType", QStringLiteral("simplewaves")},
        {"dynamicBackgroundTime", 0.0},
        {"customDynamicBackgroundName", QString()},
        {"drawWindow", false},
        {"windowDrawButtons", false},
        {"windowUsesThemeColor", false},
        {"animated", false},
        {"animationDuration", 2.0},
        {"animationFramerate", 15.0},
        {"drawOverlay", false},
        {"overlayImage", QImage()},
        {"overlayBackColor", QVariant::fromValue(black)},
        {"overlayFirstInnerShapeCornerRadius", 0.0},
        {"canChangeCursorSize", true},
        {"updateCount", qint64(0)},
        {"updateSettingsViewsCount", qint64(0)},
    };
    for (const auto& [name, value] : defaults) {
        const QVariant stored = object.property(name);
        // Qt compares numeric variants by value across types, so an int 0 would equal a qint64 0.
        // The type therefore needs a check of its own.
        EXPECT_EQ(stored.metaType(), value.metaType()) << name;
        EXPECT_EQ(stored, value) << name;
    }

    // The five random colours: opaque, whole bytes.
    for (const char* name : {"imageShadowColor", "imageBorderColor", "backgroundColor", "backgroundBorderColor", "windowColor"}) {
        const auto color = object.property(name).value<RgbaColor>();
        EXPECT_EQ(color.alpha, 1.0) << name;
        for (double component : {color.red, color.green, color.blue}) {
            EXPECT_GE(component, 0.0) << name;
            EXPECT_LE(component, 1.0) << name;
            // A component made from a byte is that byte over 255, and multiplying by 255 gives a
            // whole number again: 51 / 255 is 0.2, and 0.2 * 255 is 51. A colour drawn as a free
            // fraction would fail here.
            EXPECT_EQ(component * 255, std::round(component * 255)) << name;
        }
    }

    // The lists start empty, the owned objects new and empty.
    EXPECT_TRUE(object.movieEffects().isEmpty());
    EXPECT_TRUE(object.videoCommentEffetcs().isEmpty());
    EXPECT_TRUE(object.annotations().isEmpty());
    // The pointer is asserted, not just expected, because the next line follows it; the same holds
    // for the two objects below.
    ASSERT_TRUE(object.subtitles());
    EXPECT_TRUE(object.subtitles()->subtitles.subtitles.empty());
    ASSERT_TRUE(object.backgroundGradientSettings());
    EXPECT_EQ(object.backgroundGradientSettings()->settings, GradientSettings());
    ASSERT_TRUE(object.overlayShapes());
    EXPECT_TRUE(object.overlayShapes()->innerShapes.empty());
    EXPECT_EQ(object.overlayShapes()->outerShape.topRight.x, 0.0);

    // One is the resting value. Entering a bracket lowers the count by one and leaving raises it,
    // so balanced brackets come back to 1.
    EXPECT_EQ(object.observerInstalledCount(), 1);
    EXPECT_TRUE(object.isObservingItself());
    EXPECT_FALSE(object.pauseObservation);
    EXPECT_FALSE(object.settingsChangesActions);
    EXPECT_TRUE(object.document.expired());
}

TEST(SettingsObjectTest, EveryPropertyIsDeclaredWithItsNotice)
{
    const QMetaObject& meta = SettingsObject::staticMetaObject;
    // The offset leaves out what QObject itself declares, such as objectName. 84 is the 75 counted
    // keys, the 4 views keys and the 5 unobserved ones, so a new property changes this number and
    // also needs a place in one of those groups.
    EXPECT_EQ(meta.propertyCount() - meta.propertyOffset(), 84);
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QMetaProperty property = meta.property(index);
        EXPECT_TRUE(property.isWritable()) << property.name();
        // Without a notify signal the test that sets each property in turn would have nothing to
        // connect to.
        EXPECT_TRUE(property.hasNotifySignal()) << property.name();
    }
    // The misspellings are the stored keys.
    EXPECT_GE(meta.indexOfProperty("videoCommentEffetcs"), 0);
    EXPECT_GE(meta.indexOfProperty("hasSubstitles"), 0);
}

TEST(SettingsObjectTest, TwoRandomColourSetsDiffer)
{
    const SettingsObject first, second;
    const auto colours = [](const SettingsObject& object) {
        return std::vector{object.imageShadowColor(), object.imageBorderColor(), object.backgroundColor(),
                           object.backgroundBorderColor(), object.windowColor()};
    };
    // The five colours are compared as one list, so a chance match of a single colour does not
    // fail the test.
    EXPECT_NE(colours(first), colours(second));
}

TEST(SettingsObjectTest, DependencyGroupsCoverEveryObservedKeyOnce)
{
    const QStringList& counted = SettingsObject::keyPathsForValuesAffectingUpdateCount();
    const QStringList& views = SettingsObject::keyPathsForValuesAffectingUpdateSettingsViewsCount();
    EXPECT_EQ(counted.size(), 75);
    // The set drops duplicates, so an equal size shows that no key is listed twice. The count
    // alone would miss one key repeated in place of another.
    EXPECT_EQ(QSet<QString>(counted.begin(), counted.end()).size(), 75);
    // This comparison is also sensitive to order, so rearranging the list fails it.
    EXPECT_EQ(views, (QStringList{"drawLogo", "drawBackground", "drawWindow", "showVideoComment"}));

    const QMetaObject& meta = SettingsObject::staticMetaObject;
    // The two counters are what the groups feed, so they belong to neither group; the other three
    // change without a report.
    const QStringList unobserved{"startTime", "endTime", "animated", "updateCount", "updateSettingsViewsCount"};
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QString name = QString::fromLatin1(meta.property(index).name());
        // Adds one for each group that holds the name. A sum of 0 means a property was declared
        // but assigned nowhere, and 2 means it sits in two groups, such as drawLogo in both the
        // counted and the views list.
        const int groups = int(counted.contains(name)) + int(views.contains(name)) + int(unobserved.contains(name));
        EXPECT_EQ(groups, 1) << name.toStdString();
    }
    // Each call hands out the same list.
    EXPECT_EQ(&counted, &SettingsObject::keyPathsForValuesAffectingUpdateCount());
}

// Setting any property once, even to the value it holds, reports exactly one change, with the
// flag of its group; startTime, endTime and animated report nothing.
TEST(SettingsObjectTest, EverySetReportsOnceWithTheFlagOfItsGroup)
{
    SettingsObject object;
    Callbacks callbacks;
    callbacks.install(object);
    const QStringList& views = SettingsObject::keyPathsForValuesAffectingUpdateSettingsViewsCount();
    const QStringList silent{"startTime", "endTime", "animated"};

    const QMetaObject& meta = *object.metaObject();
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QMetaProperty property = meta.property(index);
        const QString name = QString::fromLatin1(property.name());
        // The recorder lives through the whole loop, so it is emptied before each property;
        // otherwise the reports of earlier ones would add up.
        callbacks.flags.clear();
        // Made anew in each round. Its destruction at the end of the round also drops the
        // connection, so it counts the signal of one property.
        NoticeCounter notices;
        QObject::connect(&object, property.notifySignal(), &notices,
                         notices.metaObject()->method(notices.metaObject()->indexOfSlot("count()")));

        // Writing back the value just read shows that setters do not skip equal values. A false
        // result would mean that the property refused its own type.
        ASSERT_TRUE(property.write(&object, property.read(&object))) << name.toStdString();
        if (silent.contains(name)) {
            EXPECT_TRUE(callbacks.flags.empty()) << name.toStdString();
        } else {
            // The second counter is in no list but carries the views flag when set directly, while
            // updateCount reports false like the counted keys.
            const bool expected = views.contains(name) || name == "updateSettingsViewsCount";
            EXPECT_EQ(callbacks.flags, std::vector<bool>{expected}) << name.toStdString();
        }
        // Expected of the silent three as well: they are silent towards the callback, not towards
        // their own notify signal.
        EXPECT_EQ(notices.notices, 1) << name.toStdString();
    }
}

TEST(SettingsObjectTest, APausedOrUninstalledCallbackHearsNothing)
{
    SettingsObject object;
    object.setTextFontSize(20); // no callback: accepted silently
    EXPECT_EQ(object.textFontSize(), 20);

    Callbacks callbacks;
    callbacks.install(object);
    // Pausing acts on the callback alone. The setters still store, which the font size of 21 shows
    // afterwards.
    object.pauseObservation = true;
    object.setTextFontSize(21);
    object.setDrawLogo(true);
    object.pauseObservation = false;
    // Checked after resuming: changes made during the pause are dropped, not saved up and
    // delivered late.
    EXPECT_TRUE(callbacks.flags.empty());
    EXPECT_EQ(object.textFontSize(), 21);

    object.setDrawLogo(false);
    // The one entry belongs to the drawLogo call just above, a views key, hence true.
    EXPECT_EQ(callbacks.flags, std::vector<bool>{true});
}

TEST(SettingsObjectTest, HandleChangeFlagsOnlyTheSettingsViewsCounter)
{
    SettingsObject object;
    Callbacks callbacks;
    callbacks.install(object);
    object.handleChange("updateSettingsViewsCount");
    object.handleChange("updateCount");
    // An empty name still reports a change. Just the exact name of the views counter sets the
    // flag; other names give false.
    object.handleChange(QString());
    EXPECT_EQ(callbacks.flags, (std::vector<bool>{true, false, false}));
}

TEST(SettingsObjectTest, NestedBracketsRestoreTheObservationOnceAtTheOutermostExit)
{
    SettingsObject object;
    Callbacks callbacks;
    callbacks.install(object);
    int fontSizeNotices = 0;
    QObject::connect(&object, &SettingsObject::textFontSizeChanged, [&] { ++fontSizeNotices; });

    // The count runs 1, 0, -1 on the way in and 0, 1 on the way out. The callback comes back at 1
    // alone, so the first exit changes nothing for it.
    object.enterObserverBracket();
    object.enterObserverBracket();
    EXPECT_EQ(object.observerInstalledCount(), -1);
    object.setTextFontSize(15);
    object.exitObserverBracket();
    EXPECT_EQ(object.observerInstalledCount(), 0);
    EXPECT_FALSE(object.isObservingItself());
    // drawLogo is a views key, so this also shows that neither group gets through while the count
    // is 0.
    object.setDrawLogo(true);
    EXPECT_TRUE(callbacks.flags.empty());
    // Observers of single properties hear every change inside the brackets.
    EXPECT_EQ(fontSizeNotices, 1);

    object.exitObserverBracket();
    EXPECT_EQ(object.observerInstalledCount(), 1);
    object.setTextFontSize(16); // registered once: one call, not two
    // A single entry, from the change to 16. The changes to 15 and to drawLogo made inside the
    // brackets are not replayed.
    EXPECT_EQ(callbacks.flags, std::vector<bool>{false});

    {
        // The guards need names: an unnamed one would be destroyed at the end of its own statement
        // and leave the change to 17 outside the bracket. They close in reverse order at the
        // brace.
        const ObserverBracket outer(object);
        const ObserverBracket inner(object);
        object.setTextFontSize(17);
    }
    EXPECT_EQ(object.observerInstalledCount(), 1);
    object.setDrawWindow(true);
    // The first entry is still the one from before the scope; the change to 17 added nothing, and
    // drawWindow added true.
    EXPECT_EQ(callbacks.flags, (std::vector<bool>{false, true}));
}

// A change made inside a bracket that is never closed is not reported when the object goes:
// releasing it neither closes the bracket nor tells anyone of a change.
TEST(SettingsObjectTest, AnObjectReleasedInsideABracketGoesQuietly)
{
    // Held by pointer so that it can be released in mid-test, while the recorder and the counters
    // it reports to are still alive.
    auto object = std::make_unique<SettingsObject>();
    Callbacks callbacks;
    callbacks.install(*object);
    int counterNotices = 0;
    QObject::connect(object.get(), &SettingsObject::updateCountChanged, [&] { ++counterNotices; });
    bool destroyed = false;
    QObject::connect(object.get(), &QObject::destroyed, [&] { destroyed = true; });

    object->enterObserverBracket();
    object->setTextFontSize(15);
    // The bracket does not hold back the counter's signal, so the change to 15 is announced here
    // already. The same value after the release shows that nothing followed.
    EXPECT_EQ(counterNotices, 1);
    object.reset();

    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(callbacks.flags.empty());
    EXPECT_EQ(counterNotices, 1) << "no change is announced on the way out";
}

TEST(SettingsObjectTest, ListsAndObjectsTravelByName)
{
    SettingsObject object;
    const auto first = std::make_shared<AnnotationSettings>(QStringLiteral("line"), std::vector<double>{0, 0, 1, 1},
                                                            QMap<QString, QString>());
    const auto second = std::make_shared<AnnotationSettings>(QStringLiteral("text"), std::vector<double>{0.5, 0.5},
                                                             QMap<QString, QString>());
    // setProperty returns false for a name the class does not declare, where Qt would add a
    // dynamic property instead, and for a value it cannot convert. The assertion thus covers both
    // name and type.
    ASSERT_TRUE(object.setProperty("annotations", QVariant::fromValue(AnnotationSettingsList{first, second})));
    const auto stored = object.property("annotations").value<AnnotationSettingsList>();
    ASSERT_EQ(stored.size(), 2);
    // Compares pointers: the list hands back the same annotation objects, not copies with equal
    // contents.
    EXPECT_EQ(stored[0], first);
    EXPECT_EQ(stored[1], second);

    const auto gradient = std::make_shared<GradientSettingsObject>();
    ASSERT_TRUE(object.setProperty("backgroundGradientSettings", QVariant::fromValue(gradient)));
    EXPECT_EQ(object.backgroundGradientSettings(), gradient);

    // Any non-zero number sets a Boolean.
    ASSERT_TRUE(object.setProperty("drawOverlay", 5));
    EXPECT_TRUE(object.drawOverlay());
}

} // namespace
} // namespace corvane

#include "SettingsObjectTests.moc"
