/*
 * Drives the gradient editor, its colour strip and its row of knobs with mouse events sent
 * straight to the widgets, and checks what they show and report. The editor tests bind an editor
 * to a target that keeps what is written to it, so a test can count writes as well as read the
 * last one; the row and strip tests use the widgets alone, with a recording delegate or callback.
 * The colour panel is one shared object and carries its state from test to test. The Q_OBJECT
 * classes live here, so their generated code is included at the end.
 */
#include "Corvane/controls/ColorPanel.h"
#include "Corvane/controls/GradientEditorView.h"
#include "Corvane/controls/ValueBinding.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

const RgbaColor knobRed{1, 0, 0, 1};
const RgbaColor yellow{1, 1, 0, 1};
const RgbaColor green{0, 1, 0, 1};
const RgbaColor knobBlue{0, 0, 1, 1};
// Must equal the editor's own default: reset() and bound values with fewer than two colours are
// expected to show exactly this.
const GradientSettings defaultGradient(GradientSettings::GradientType::axial, 0, {knobRed, yellow, green, knobBlue},
                                       {0, 0.33, 0.66, 1.0});

// Where the binding points: keeps every value written to it.
class RecordingTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<corvane::GradientSettingsObject> backgroundGradientSettings READ value WRITE setValue)
public:
    // The last value written, or null before the first write and after a test clears the list.
    // Tests therefore assert a write before they read through it.
    std::shared_ptr<GradientSettingsObject> value() const { return written.empty() ? nullptr : written.back(); }
    void setValue(std::shared_ptr<GradientSettingsObject> object) { written.push_back(std::move(object)); }
    std::vector<std::shared_ptr<GradientSettingsObject>> written;
};

class PresetsRecorder : public QObject, public GradientEditorViewPresetsDelegate {
    Q_OBJECT
public:
    void selectGradientPreset(GradientEditorView&, const QString& name) override { names.push_back(name); }
    QStringList names;
};

// Keeps the row's reports in order, so a test can tell a removal from a change and see that
// nothing else was sent.
class DelegateRecorder : public KnobsViewDelegate {
public:
    void knobsDidChange() override { calls.push_back("changed"); }
    void knobRemoved() override { calls.push_back("removed"); }
    void changeColor(QObject*) override { calls.push_back("colour"); }
    std::vector<std::string> calls;
};

// Follows Qt's convention: a move names no button of its own but reports the left one as held, and
// a release no longer counts it as held. sendEvent() delivers at once, so the effects can be
// checked on return.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF point)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void click(QWidget& widget, QPointF point)
{
    sendMouse(widget, QEvent::MouseButtonPress, point);
    sendMouse(widget, QEvent::MouseButtonRelease, point);
}

// Qt's own sequence: the first press and release are an ordinary click, so a knob is already
// selected when the double-click arrives.
void doubleClick(QWidget& widget, QPointF point)
{
    click(widget, point);
    sendMouse(widget, QEvent::MouseButtonDblClick, point);
    sendMouse(widget, QEvent::MouseButtonRelease, point);
}

std::shared_ptr<GradientSettingsObject> object(GradientSettings settings)
{
    return std::make_shared<GradientSettingsObject>(std::move(settings));
}

std::vector<double> knobOffsets(const KnobsView& row)
{
    std::vector<double> offsets;
    for (const Knob* knob : row.knobs()) offsets.push_back(knob->offset);
    return offsets;
}

// An editor 200 wide, bound to a recording target, counting its actions.
struct BoundEditor {
    // The starting value differs from the default in angle and stops, so a reset is a real change.
    // It needs no correction, so setting it writes nothing and tests begin with an empty target
    // and no actions.
    BoundEditor()
    {
        editor.resize(200, 120);
        editor.show();
        bindValue(editor, GradientEditorView::gradientValuesBinding, target, "backgroundGradientSettings");
        QObject::connect(&editor, &GradientEditorView::action, [this] { ++actions; });
        editor.setGradientValues(object(GradientSettings(GradientSettings::GradientType::axial, 45,
                                                         {knobRed, green, knobBlue}, {0, 0.5, 1})));
    }
    KnobsView& row() { return *editor.knobsView(); }
    // QRect::center() gives whole pixels: 7 from the left of a knob 15 wide. The added half makes
    // it the true centre, 7.5. The index follows the row's list, which need not be sorted by
    // offset.
    QPointF knobCentre(std::size_t index) { return QPointF(row().knobs()[index]->geometry().center()) + QPointF(0.5, 0.5); }

    // Declared before the editor and so destroyed after it: the binding never outlives its target.
    RecordingTarget target;
    GradientEditorView editor;
    int actions = 0;
};

class GradientEditorTest : public ::testing::Test, public BoundEditor {};

TEST_F(GradientEditorTest, EachChangePublishesAndSendsTheActionAsItShould)
{
    // One change with the mode it runs in, the number of writes expected at the target and the
    // number of action signals expected.
    struct Case {
        const char* change;
        bool continuous;
        std::function<void(BoundEditor&)> apply;
        int publishes;
        int actions;
    };
    const auto selectFirstKnob = [](BoundEditor& test) { click(test.row(), test.knobCentre(0)); };
    // Values set by the binding or by code send no action. Moving, removing or adding a knob
    // publishes in both modes but sends the action only when continuous, while a reset, a panel
    // colour, a new type or a new angle sends it even when not continuous. One colour is too few
    // for a gradient, so the editor puts its default in place and writes that back: one publish.
    const std::vector<Case> cases = {
        {"binding writes a value", true, [](auto& t) { t.editor.setGradientValues(object(defaultGradient)); }, 0, 0},
        {"binding writes one colour", true,
         [](auto& t) { t.editor.setGradientValues(object(GradientSettings({}, 10, {knobRed}, {0}))); }, 1, 0},
        {"settings with notify", true,
         [](auto& t) { t.editor.setGradientSettings({}, 10, {knobRed, knobBlue}, {0, 1}, true); }, 1, 0},
        {"settings without notify", true,
         [](auto& t) { t.editor.setGradientSettings({}, 10, {knobRed, knobBlue}, {0, 1}, false); }, 0, 0},
        {"reset", false, [](auto& t) { t.editor.reset(); }, 1, 1},
        {"reset of the default", false,
         [](auto& t) {
             // The first reset changes the gradient, and its records are dropped. Only the second,
             // which finds the default already there, is counted.
             t.editor.reset();
             t.target.written.clear();
             t.actions = 0;
             t.editor.reset();
         },
         0, 0},
        {"colour panel", false,
         [&](auto& t) {
             // Selecting shows the knob's red in the panel and publishes nothing, so the one write
             // counted comes from the yellow.
             selectFirstKnob(t);
             ColorPanel::shared().setCurrentColor(Qt::yellow);
         },
         1, 1},
        {"colour from another sender", false,
         [&](auto& t) {
             // A knob is selected here, so only the sender, which is not the shared panel, can be
             // why nothing changes.
             selectFirstKnob(t);
             QObject other;
             t.editor.changeColor(&other);
         },
         0, 0},
        {"colour without a selected knob", false, [](auto& t) { t.editor.changeColor(&ColorPanel::shared()); }, 0, 0},
        {"gradient type", false, [](auto& t) { t.editor.changeGradientType(2); }, 1, 1},
        {"gradient type already shown", false, [](auto& t) { t.editor.changeGradientType(0); }, 0, 0},
        {"angle", false, [](auto& t) { t.editor.angleSlider()->setValue(0); }, 1, 1},
        {"knob moved", false, [](auto& t) { t.editor.knobsDidChange(); }, 1, 0},
        {"knob moved, continuous", true, [](auto& t) { t.editor.knobsDidChange(); }, 1, 1},
        {"knob double-clicked away", false, [](auto& t) { doubleClick(t.row(), t.knobCentre(1)); }, 1, 0},
        {"knob double-clicked away, continuous", true, [](auto& t) { doubleClick(t.row(), t.knobCentre(1)); }, 1, 1},
        {"knob added on the strip", false,
         [](auto& t) { doubleClick(*t.editor.gradientView(), {50, 10}); }, 1, 0},
        {"knob added on the strip, continuous", true,
         [](auto& t) { doubleClick(*t.editor.gradientView(), {50, 10}); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new editor for each case, so no selection, gradient or count carries over.
        BoundEditor test;
        test.editor.setContinuous(c.continuous);
        test.target.written.clear();
        c.apply(test);
        EXPECT_EQ(int(test.target.written.size()), c.publishes);
        EXPECT_EQ(test.actions, c.actions);
        // With no publish value() is null, and the checks below read through it.
        if (c.publishes == 0) continue;
        // What is published is the edited gradient, held by the editor as its value.
        EXPECT_EQ(test.target.value(), test.editor.gradientValues());
        EXPECT_EQ(test.target.value()->settings, test.editor.gradientSettings());
    }
}

TEST_F(GradientEditorTest, KnobsAddedOrRemovedReachTheBoundValue)
{
    // The click is at 50 of 200. The new stop is published between its neighbours, at 0 and 0.5,
    // whatever its place in the row's list.
    doubleClick(*editor.gradientView(), {50, 10}); // fraction 0.25
    ASSERT_TRUE(target.value());
    EXPECT_EQ(target.value()->settings.offsets, (std::vector<double>{0, 0.25, 0.5, 1}));
    EXPECT_EQ(target.value()->settings.colors.size(), 4u);

    // The row's list is not sorted by offset: index 1 is still the knob at 0.5, though the new one
    // at 0.25 now stands left of it. Only the published offsets are in order.
    doubleClick(row(), knobCentre(1)); // the knob at 0.5
    EXPECT_EQ(target.value()->settings.offsets, (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(target.value()->settings.colors[2], knobBlue);
}

TEST_F(GradientEditorTest, TheColourPanelRecoloursTheSelectedKnob)
{
    click(row(), knobCentre(2));
    ASSERT_EQ(row().selectedKnob(), row().knobs()[2]);
    EXPECT_EQ(ColorPanel::shared().currentColor(), QColor(Qt::blue));
    EXPECT_TRUE(target.written.empty()); // showing the knob's colour changes nothing
    // The panel reports its new colour to the editor, which gives it to the selected knob alone:
    // blue becomes green and the other two stay.
    ColorPanel::shared().setCurrentColor(Qt::green);
    ASSERT_TRUE(target.value());
    EXPECT_EQ(target.value()->settings.colors, (std::vector<RgbaColor>{knobRed, green, green}));
    EXPECT_EQ(editor.gradientView()->colors(), target.value()->settings.colors);
}

TEST_F(GradientEditorTest, BoundValuesShowEveryColour)
{
    // The settings written by the binding, what the editor then shows, and whether it writes a
    // replacement back.
    struct Case {
        const char* value;
        GradientSettings bound;
        GradientSettings shown;
        bool publishes;
    };
    using Type = GradientSettings::GradientType;
    // Fewer than two colours bring the whole default, so conic and 30 are lost too, and it is
    // published. If the numbers of colours and offsets differ, the offsets are dropped and the
    // colours spread evenly: three stand at 0, 0.5 and 1. Stops out of order are sorted with their
    // colours: red at 1, green at 0 and blue at 0.5 become green, blue, red. These repairs are
    // shown but not written back.
    const std::vector<Case> cases = {
        {"no colours", GradientSettings(Type::conic, 30, {}, {}), defaultGradient, true},
        {"one colour", GradientSettings(Type::conic, 30, {knobRed}, {0.5}), defaultGradient, true},
        {"paired", GradientSettings(Type::conic, 30, {knobRed, knobBlue}, {0.2, 0.7}),
         GradientSettings(Type::conic, 30, {knobRed, knobBlue}, {0.2, 0.7}), false},
        {"fewer offsets", GradientSettings(Type::radial, 30, {knobRed, green, knobBlue}, {0.1, 0.2}),
         GradientSettings(Type::radial, 30, {knobRed, green, knobBlue}, {0, 0.5, 1}), false},
        {"no offsets", GradientSettings(Type::axial, 30, {knobRed, knobBlue}, {}),
         GradientSettings(Type::axial, 30, {knobRed, knobBlue}, {0, 1}), false},
        {"more offsets", GradientSettings(Type::axial, 30, {knobRed, knobBlue}, {0.3, 0.4, 0.5}),
         GradientSettings(Type::axial, 30, {knobRed, knobBlue}, {0, 1}), false},
        {"stops out of order", GradientSettings(Type::axial, 30, {knobRed, green, knobBlue}, {1, 0, 0.5}),
         GradientSettings(Type::axial, 30, {green, knobBlue, knobRed}, {0, 0.5, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        target.written.clear();
        // The same editor serves all the cases. The second still publishes, although the default
        // is already showing, because the object bound to it holds one colour only.
        editor.setGradientValues(object(c.bound));
        EXPECT_EQ(editor.gradientSettings(), c.shown);
        EXPECT_EQ(row().knobs().size(), c.shown.colors.size());
        EXPECT_EQ(editor.gradientView()->colors(), c.shown.colors);
        EXPECT_EQ(editor.gradientView()->locations(), c.shown.offsets);
        EXPECT_EQ(target.written.size(), c.publishes ? 1u : 0u);
        if (c.publishes) {
            EXPECT_EQ(target.value()->settings, defaultGradient);
        }
    }
}

TEST_F(GradientEditorTest, TheDialAndTheAngleMapOntoEachOther)
{
    // The dial counts the other way round from a quarter turn off, so angle = 90 - dial, brought
    // into 0 to 359: dial 180 gives -90, which is 270. The same sum leads back.
    const std::vector<std::pair<int, std::uint64_t>> pairs = {{90, 0}, {0, 90}, {180, 270}, {270, 180}, {360, 90}, {45, 45}};
    for (const auto& [dial, angle] : pairs) {
        SCOPED_TRACE(dial);
        EXPECT_EQ(GradientEditorView::angle(dial), angle);
        // Dial 0 and 360 both mean angle 90, and the way back gives 0, so 360 cannot return to
        // itself.
        if (dial != 360) {
            EXPECT_EQ(GradientEditorView::sliderValue(angle), dial);
        }
        editor.changeAngle(dial);
        EXPECT_EQ(editor.gradientSettings().angle, angle);
        EXPECT_EQ(editor.anglevalue()->text(), QString::number(angle) + QChar(0x00B0));
        EXPECT_EQ(target.value()->settings.angle, angle);
    }

    // The dial points where the angle does: a press at its right sets angle 0, at its top 90.
    QDial& dial = *editor.angleSlider();
    // A known size puts the dial's centre at 20, 20. The points below lie near the middle of each
    // side, and the 2 degrees of tolerance allow for whole pixels.
    dial.setFixedSize(40, 40);
    for (const auto& [point, angle] : {std::pair{QPointF(39, 20), 0}, std::pair{QPointF(20, 1), 90},
                                       std::pair{QPointF(1, 20), 180}, std::pair{QPointF(20, 39), 270}}) {
        SCOPED_TRACE(angle);
        sendMouse(dial, QEvent::MouseButtonPress, point);
        sendMouse(dial, QEvent::MouseButtonRelease, point);
        EXPECT_NEAR(double(editor.gradientSettings().angle), angle, 2);
    }

    // A bound angle past a full turn is shown and kept reduced; showing it is no change.
    target.written.clear();
    // 450 - 360 = 90, and angle 90 is dial value 0.
    editor.setGradientValues(object(GradientSettings({}, 450, {knobRed, knobBlue}, {0, 1})));
    EXPECT_EQ(editor.gradientSettings().angle, 90u);
    EXPECT_EQ(editor.angleSlider()->value(), 0);
    EXPECT_EQ(editor.anglevalue()->text(), QString::fromUtf8("90°"));
    EXPECT_TRUE(target.written.empty());
}

TEST_F(GradientEditorTest, TheTypeChoosesWhetherTheAngleRowShows)
{
    struct Case {
        int tag;
        GradientSettings::GradientType type;
        bool angleShown;
    };
    using Type = GradientSettings::GradientType;
    // The order makes each step a real change, starting from the axial fixture: a type already
    // shown publishes nothing, and value() would then be null or out of date. Tag 7 belongs to no
    // type and falls back to radial.
    for (const Case& c : {Case{1, Type::radial, false}, Case{0, Type::axial, true}, Case{7, Type::radial, false},
                          Case{2, Type::conic, true}}) {
        SCOPED_TRACE(c.tag);
        editor.changeGradientType(c.tag);
        EXPECT_EQ(editor.gradientSettings().type, c.type);
        EXPECT_EQ(editor.gradientTypePopUp()->currentData().toInt(), int(c.type));
        // isHidden() tells whether the row itself was hidden, whatever the state of the widgets
        // around it.
        EXPECT_EQ(!editor.angleStackView()->isHidden(), c.angleShown);
        EXPECT_EQ(target.value()->settings.type, c.type);
    }
    // The pop-up itself lists the three types under their raw values.
    QComboBox& popUp = *editor.gradientTypePopUp();
    ASSERT_EQ(popUp.count(), 3);
    EXPECT_EQ(popUp.itemText(0), "Axial");
    EXPECT_EQ(popUp.itemText(2), "Conic");
    EXPECT_EQ(popUp.itemData(1).toInt(), 1);
}

TEST_F(GradientEditorTest, TheOptionsMenuListsPresetsOnlyWithAProvider)
{
    // The menu's entries in order, with "-" for a separator, so that one comparison covers both
    // texts and layout.
    auto titles = [](QMenu& menu) {
        QStringList list;
        for (QAction* item : menu.actions()) list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };
    EXPECT_EQ(titles(*editor.buildOptionsMenu()), QStringList{"Default"});
    editor.selectPresetName("anything"); // no provider: nothing

    PresetsRecorder presets;
    editor.setPresetProvider(&presets);
    const auto menu = editor.buildOptionsMenu();
    QStringList expected{"Default", "-"};
    for (const std::string& name : BuiltInGradientAttributes::all().names()) expected << QString::fromStdString(name);
    EXPECT_EQ(titles(*menu), expected);
    // Index 2 is the first preset, after "Default" and the separator. The choice goes to the
    // provider by name.
    menu->actions()[2]->trigger();
    EXPECT_EQ(presets.names, QStringList{expected[2]});

    // "Default" resets to the default gradient and sends the action even when not continuous.
    target.written.clear();
    menu->actions()[0]->trigger();
    EXPECT_EQ(target.value()->settings, defaultGradient);
    // Counted since the fixture was made, so this also shows that choosing the preset above sent
    // no action.
    EXPECT_EQ(actions, 1);
}

// What a screen reader reads of the editor: the stops by where they stand and their colour, the
// presets button and the angle dial by what they are.
TEST_F(GradientEditorTest, ItsControlsAreNamedForAssistiveTechnology)
{
    const auto nameOf = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(editor.knobsView()), "Gradient Stops");
    // The name comes from the offset as a percentage, the description from the colour as alpha,
    // red, green, blue: #ffff0000 is opaque red.
    std::vector<std::pair<QString, QString>> stops;
    for (Knob* knob : row().knobs())
        stops.emplace_back(nameOf(knob), QAccessible::queryAccessibleInterface(knob)->text(QAccessible::Description));
    EXPECT_EQ(stops, (std::vector<std::pair<QString, QString>>{
                         {"Stop at 0%", "#ffff0000"}, {"Stop at 50%", "#ff00ff00"}, {"Stop at 100%", "#ff0000ff"}}));
    EXPECT_EQ(nameOf(editor.gradientOptionsButton()), "Gradient Presets");
    EXPECT_EQ(nameOf(editor.angleSlider()), "Angle");

    // A stop moved along the row is read where it now stands.
    const QPointF from = knobCentre(1);
    // 50 to the left in a row 200 wide takes the stop from 0.5 to 0.25.
    sendMouse(row(), QEvent::MouseButtonPress, from);
    sendMouse(row(), QEvent::MouseMove, from - QPointF(50, 0));
    sendMouse(row(), QEvent::MouseButtonRelease, from - QPointF(50, 0));
    EXPECT_EQ(nameOf(row().knobs()[1]), "Stop at 25%");
}

TEST_F(GradientEditorTest, ExposesOneBindingAndTheSmallSize)
{
    EXPECT_EQ(GradientEditorView::exposedBindings(), QStringList{"gradientValues"});
    EXPECT_EQ(editor.gradientView()->sizeHint().height(), 20);
    // Set by name, as a property. Qt accepts an unknown name as a dynamic property, so the getter
    // below proves that the real one was reached.
    editor.setProperty("smallControl", true);
    EXPECT_TRUE(editor.smallControl());
    EXPECT_EQ(editor.gradientView()->sizeHint().height(), 15);
    EXPECT_LT(editor.anglevalue()->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST(GradientViewTest, ShowsTheEndColoursAtBothEdgesAndReportsThemOnDoubleClick)
{
    GradientView strip;
    strip.resize(200, 20);
    strip.setColors({knobRed, knobBlue});
    strip.setLocations({0, 1});
    std::vector<std::pair<double, RgbaColor>> reported;
    strip.onDoubleClick = [&](GradientView&, double fraction, const RgbaColor& color) {
        reported.emplace_back(fraction, color);
    };
    doubleClick(strip, {0, 10});
    // 200 is the right edge itself, one past the last pixel of a strip 200 wide, and must still
    // give the fraction 1.
    doubleClick(strip, {200, 10});
    sendMouse(strip, QEvent::MouseButtonPress, {100, 10}); // a single click reports nothing
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].first, 0.0);
    EXPECT_EQ(reported[1].first, 1.0);
    // Colour channels may differ by less than 0.02, about 5 steps of 255; alpha must match
    // exactly.
    const auto near = [](const RgbaColor& a, const RgbaColor& b) {
        return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 && std::abs(a.blue - b.blue) < 0.02
               && a.alpha == b.alpha;
    };
    EXPECT_TRUE(near(reported[0].second, knobRed));
    EXPECT_TRUE(near(reported[1].second, knobBlue));
    EXPECT_TRUE(near(strip.color({100, 10}), {0.5, 0, 0.5, 1}));

    strip.setColors({});
    // A strip without colours answers opaque white.
    EXPECT_EQ(strip.color({100, 10}), (RgbaColor{1, 1, 1, 1}));
}

// A row 200 wide with knobs at 0.25, 0.5 and 0.75 (centres 50, 100 and 150).
class KnobsViewTest : public ::testing::Test {
protected:
    // The delegate is set before the knobs are added, yet tests find its list empty: addKnob()
    // reports nothing.
    KnobsViewTest()
    {
        row.resize(200, 15);
        row.delegate = &delegate;
        for (double offset : {0.25, 0.5, 0.75}) row.addKnob(knobRed, offset);
        // Takes the place of the desktop's drag, which would wait for a real pointer. The row
        // calls it from within the move that starts the drag and takes the result as the global
        // point where the drag ended, so dragEnd must be set before that move.
        row.runDrag = [this](QDrag& drag) {
            dragTypes = drag.mimeData()->formats();
            return row.mapToGlobal(dragEnd);
        };
    }
    void press(QPointF p) { sendMouse(row, QEvent::MouseButtonPress, p); }
    void move(QPointF p) { sendMouse(row, QEvent::MouseMove, p); }
    void release(QPointF p) { sendMouse(row, QEvent::MouseButtonRelease, p); }

    DelegateRecorder delegate;
    KnobsView row;
    QPoint dragEnd;
    // Stays empty as long as no drag was started.
    QStringList dragTypes;
};

TEST_F(KnobsViewTest, APressedKnobFollowsThePointerWithinTheRow)
{
    press({102, 7}); // 2 right of the middle knob's centre
    ASSERT_EQ(row.currentKnob(), row.knobs()[1]);
    // The knob's centre is at 0.5 x 200 = 100 and it is 15 wide, so it starts at 92.5, and 102 -
    // 92.5 = 9.5.
    EXPECT_EQ(row.currentKnobOffset(), QPointF(9.5, 7));
    struct Step {
        double x;
        double offset;
    };
    // The knob keeps the 2 between pointer and centre: 62 - 2 = 60, and 60 / 200 = 0.3. Past the
    // ends it stops: -17 gives 0 and 213 gives 1.
    for (const Step& step : {Step{62, 0.3}, Step{-15, 0.0}, Step{215, 1.0}, Step{182, 0.9}}) {
        SCOPED_TRACE(step.x);
        move({step.x, 30}); // within 20 points of the row
        EXPECT_DOUBLE_EQ(row.knobs()[1]->offset, step.offset);
    }
    // One report for each move, including the two held at the ends.
    EXPECT_EQ(delegate.calls, std::vector<std::string>(4, "changed"));
    release({182, 7});
    EXPECT_EQ(row.selectedKnob(), nullptr); // a move selects nothing
    EXPECT_EQ(row.currentKnob(), nullptr);
    EXPECT_FALSE(row.currentKnobWasMoved());
}

TEST_F(KnobsViewTest, ClicksSelectAndDeselect)
{
    click(row, {50, 7});
    EXPECT_EQ(row.selectedKnob(), row.knobs()[0]);
    EXPECT_TRUE(row.knobs()[0]->isSelected());
    EXPECT_TRUE(ColorPanel::shared().isVisible());
    click(row, {150, 7});
    EXPECT_EQ(row.selectedKnob(), row.knobs()[2]);
    EXPECT_FALSE(row.knobs()[0]->isSelected());
    click(row, {150, 7}); // the selected knob again
    EXPECT_EQ(row.selectedKnob(), nullptr);
    EXPECT_FALSE(row.knobs()[2]->isSelected());
    // Selected again, so that the click on empty space has something to deselect.
    click(row, {150, 7});
    click(row, {10, 7}); // empty space
    EXPECT_EQ(row.selectedKnob(), nullptr);

    // Where knobs overlap, the one added first is hit.
    Knob* later = row.addKnob(knobBlue, 0.25);
    click(row, {50, 7});
    EXPECT_EQ(row.selectedKnob(), row.knobs()[0]);
    EXPECT_FALSE(later->isSelected());
}

TEST_F(KnobsViewTest, DoubleClickRemovesAKnobButKeepsTwo)
{
    // The first click selects the knob, so its removal must also clear the selection, which would
    // otherwise point to a knob that is gone.
    doubleClick(row, {100, 7});
    EXPECT_EQ(knobOffsets(row), (std::vector<double>{0.25, 0.75}));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"removed"});
    EXPECT_EQ(row.selectedKnob(), nullptr);
    // With two knobs left nothing is removed or reported, and the selection still ends empty.
    doubleClick(row, {50, 7});
    EXPECT_EQ(knobOffsets(row), (std::vector<double>{0.25, 0.75}));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"removed"});
    EXPECT_EQ(row.selectedKnob(), nullptr);
}

TEST_F(KnobsViewTest, AKnobDraggedFarOutIsRemovedButTwoAlwaysStay)
{
    dragEnd = {100, 100};
    press({150, 7});
    // 40 - 15 = 25 is more than the 20 allowed, so the drag starts and ends inside this call. It
    // ends 85 below the row, and the knob goes.
    move({150, 40}); // 25 below the row
    EXPECT_EQ(dragTypes, QStringList{"com.wrenfold.knob"});
    EXPECT_EQ(knobOffsets(row), (std::vector<double>{0.25, 0.5}));
    // A knob dragged out is reported as a change; "removed" is kept for the double-click.
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"changed"});
    EXPECT_EQ(row.currentKnob(), nullptr);
    EXPECT_FALSE(row.isDraggingOut());

    // With two knobs left, the knob cannot leave: it goes on following the pointer along the row.
    dragTypes.clear();
    press({100, 7});
    move({150, 40});
    EXPECT_TRUE(dragTypes.isEmpty());
    EXPECT_EQ(knobOffsets(row), (std::vector<double>{0.25, 0.75}));
    release({150, 40});
    EXPECT_EQ(row.knobs().size(), 2u);
}

TEST_F(KnobsViewTest, ADragOutEndingNearTheRowKeepsTheKnobAndEndsThePress)
{
    dragEnd = {100, 30}; // 15 below the row
    press({100, 7});
    move({90, 10});
    // 35 below the row starts the drag, but its end, 15 below, is within the 20 that keep a knob.
    // It stays where the move before left it: 90 / 200 = 0.45.
    move({90, 50});
    EXPECT_EQ(dragTypes, QStringList{"com.wrenfold.knob"});
    EXPECT_EQ(knobOffsets(row), (std::vector<double>{0.25, 0.45, 0.75}));
    EXPECT_EQ(row.currentKnob(), nullptr);
    EXPECT_FALSE(row.currentKnobWasMoved());

    // The release went to the drag: the next moves without a press move nothing.
    delegate.calls.clear();
    // This move still reports the left button as held, so the row must go by its own record of the
    // press, which the drag has ended.
    move({180, 7});
    EXPECT_EQ(knobOffsets(row), (std::vector<double>{0.25, 0.45, 0.75}));
    EXPECT_TRUE(delegate.calls.empty());
}

TEST(KnobTest, IsDraggedAsItsOwnTypeOnly)
{
    EXPECT_EQ(Knob::writableTypes(), QStringList{"com.wrenfold.knob"});
    const auto list = Knob::pasteboardPropertyList("com.wrenfold.knob");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->contains("<string>GradientKnob</string>"));
    // For a type that is not its own the knob offers no content at all.
    EXPECT_FALSE(Knob::pasteboardPropertyList("public.utf8-plain-text"));
    EXPECT_EQ(Knob::mimeData()->formats(), QStringList{"com.wrenfold.knob"});

    // The outline of a 15 x 15 knob, y upwards: the point at the top, the swatch in its lower part.
    const QRectF bounds(0, 0, 15, 15);
    EXPECT_EQ(Knob::shapeOutline(bounds).boundingRect(), QRectF(0.5, 0.5, 15, 15));
    // The outline is shifted by half a unit, from 0.5 to 15.5. The swatch lies 1 inside it at the
    // left, right and bottom and ends at 9.5, leaving the space above for the point.
    EXPECT_EQ(Knob::swatchRect(bounds), QRectF(1.5, 1.5, 13, 8));
}

} // namespace
} // namespace corvane

#include "GradientEditorTests.moc"
