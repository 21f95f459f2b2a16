/*
 * Tests the toolbar menus by driving their items and buttons and comparing what reaches the main
 * view. Providers are built through ToolbarMenuProvider::make with a RecordingMainView, which
 * appends each command and its sender to the fixture's list. The colour tests also go through the
 * defaults store: a provider picks its remembered item from there when it is made, and choosing a
 * colour writes the name back. Since the store outlasts a single provider, SetUp removes both
 * colour names before each fixture test. The swatch test needs none of this and checks pixels of
 * the drawn images.
 */
#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/controls/ColorSwatch.h"
#include "Corvane/presets/ColorToolbarMenuProvider.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "Corvane/services/ActionTarget.h"
#include "Corvane/services/Preference.h"
#include "Corvane/settings/ColorHelpers.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane {
namespace provider_tests {

// What reached the main view: the command and who sent it.
struct SentAction {
    QString action;
    // Compared by address, so a test can tell a command sent by a menu item from the same command
    // sent by the provider itself.
    QObject* sender;
    bool operator==(const SentAction&) const = default;
};

// The main view as the providers see it: it carries out every command by writing it down.
class RecordingMainView : public QObject, public ActionTarget {
public:
    // The list is held by reference and must outlive the view. It stays readable after a test has
    // destroyed the view.
    explicit RecordingMainView(std::vector<SentAction>& log) : log_(log) {}
    bool sendAction(const QString& action, QObject* sender) override
    {
        log_.push_back({action, sender});
        // Reports the command as carried out, whatever it is.
        return true;
    }

private:
    std::vector<SentAction>& log_;
};

// Returns the first item with this exact text, or null when there is none. Callers that trigger
// the result directly rely on the title being in the menu.
QAction* itemTitled(const ToolbarMenuProvider& provider, const QString& title)
{
    for (QAction* item : provider.toolbarMenu()->actions())
        if (item->text() == title) return item;
    return nullptr;
}

QStringList titles(const QMenu& menu)
{
    QStringList shown;
    for (const QAction* item : menu.actions()) shown << item->text();
    return shown;
}

// Swatches are 20 by 20, so (10, 10) is the middle of the circle: the colour itself for a filled
// swatch, transparent for a ringed one.
QColor centreOf(const QIcon& icon)
{
    return icon.pixmap(colorSwatchSize).toImage().pixelColor(10, 10);
}

// A provider that notes what it had when its menu was set up.
class SetUpProbe : public ToolbarMenuProvider {
public:
    QObject* mainViewAtSetUp = nullptr;
    int setUps = 0;
    void setupMenu() override
    {
        // Noted during the call, because afterwards the main view would be set in either order and
        // the test could not tell which came first.
        mainViewAtSetUp = mainViewController;
        ++setUps;
    }

protected:
    // The constructor is protected, so the factory in the base class needs friendship to create
    // the probe.
    friend class ToolbarMenuProvider;
    SetUpProbe() = default;
};

struct ToolbarMenuProviders : ::testing::Test {
    void SetUp() override
    {
        // A first start: no colour remembered yet.
        ASSERT_TRUE(DefaultsStore::standard().removeObject("LastStrokeColorName"));
        ASSERT_TRUE(DefaultsStore::standard().removeObject("LastFillColorName"));
    }

    // Mode picks which remembered colour the menu uses and action is the command it sends. The two
    // helpers below pair them as the tests need; an empty action is passed directly by the test of
    // a menu without one.
    std::unique_ptr<ColorToolbarMenuProvider> makeColors(ColorToolbarMenuProvider::Mode mode, const QString& action)
    {
        return ToolbarMenuProvider::make<ColorToolbarMenuProvider>(mainView.get(), mode, action);
    }
    std::unique_ptr<ColorToolbarMenuProvider> makeStroke()
    {
        return makeColors(ColorToolbarMenuProvider::Mode::strockeColor, "annotationsSetStrokeColor:");
    }
    std::unique_ptr<ColorToolbarMenuProvider> makeFill()
    {
        return makeColors(ColorToolbarMenuProvider::Mode::fillColor, "annotationsSetFillColor:");
    }

    // Declared before mainView, whose initialiser takes a reference to it; members are built in
    // this order and destroyed in reverse.
    std::vector<SentAction> sent;
    std::unique_ptr<RecordingMainView> mainView = std::make_unique<RecordingMainView>(sent);
};

TEST_F(ToolbarMenuProviders, TheFactorySetsTheMainViewBeforeTheMenuIsSetUpOnce)
{
    const auto probe = ToolbarMenuProvider::make<SetUpProbe>(mainView.get());
    EXPECT_EQ(probe->mainViewAtSetUp, mainView.get());
    EXPECT_EQ(probe->setUps, 1);

    // The table owns the providers through the base class pointer. The loop binds its entries by
    // reference because a unique_ptr cannot be copied.
    const struct {
        const char* provider;
        std::unique_ptr<ToolbarMenuProvider> made;
        const char* identifier;
    } cases[] = {
        {"forms", ToolbarMenuProvider::make<AnnotationsFormsToolbarMenuProvider>(mainView.get()), "AnnotationsFormsMenu"},
        {"line widths", ToolbarMenuProvider::make<AnnotationsLinePropertieToolbarMenuProvider>(mainView.get()),
         "AnnotationsLinePropertiesMenu"},
        {"stroke", makeStroke(), "ColorMenu"},
        {"fill", makeFill(), "ColorMenu"},
    };
    for (const auto& [provider, made, identifier] : cases) {
        EXPECT_EQ(made->toolbarMenu()->objectName(), identifier) << provider;
        EXPECT_EQ(made->mainViewController, mainView.get()) << provider;
        EXPECT_FALSE(made->toolbarMenu()->isEmpty()) << provider << " is filled once, at once";
    }
}

TEST_F(ToolbarMenuProviders, TheBareBaseHasAnEmptyUnnamedMenuAndDoesNothing)
{
    const auto bare = ToolbarMenuProvider::make<ToolbarMenuProvider>(mainView.get());
    EXPECT_TRUE(bare->toolbarMenu()->isEmpty());
    EXPECT_TRUE(bare->toolbarMenu()->objectName().isEmpty());
    bare->primaryAction();
    EXPECT_TRUE(sent.empty());
}

// Once the main view has gone, or for a main view that carries out no commands, the items and
// the buttons' clicks reach nobody and break nothing.
TEST_F(ToolbarMenuProviders, WithoutAMainViewThatTakesCommandsNothingIsSent)
{
    const auto forms = ToolbarMenuProvider::make<AnnotationsFormsToolbarMenuProvider>(mainView.get());
    const auto widths = ToolbarMenuProvider::make<AnnotationsLinePropertieToolbarMenuProvider>(mainView.get());
    const auto fill = makeFill();
    QObject plainObject;
    // A plain QObject is accepted as main view but is no ActionTarget, so this provider has a live
    // object that cannot take commands.
    const auto strangers = ToolbarMenuProvider::make<AnnotationsFormsToolbarMenuProvider>(&plainObject);
    // The providers outlive the view here. Their pointer to it must read null afterwards,
    // otherwise the clicks below would use a deleted object.
    mainView.reset();
    EXPECT_EQ(forms->mainViewController, nullptr);

    forms->primaryAction();
    forms->toolbarMenu()->actions().at(1)->trigger();
    widths->toolbarMenu()->actions().at(0)->trigger();
    fill->primaryAction();
    itemTitled(*fill, "Red")->trigger();
    strangers->primaryAction();
    EXPECT_TRUE(sent.empty());
}

TEST_F(ToolbarMenuProviders, TheColourMenusListTheNamedColoursInOrder)
{
    const CorvaneColorList colors = CorvaneColorList::makeDefault();
    for (const auto& provider : {makeStroke(), makeFill()}) {
        const QList<QAction*> items = provider->toolbarMenu()->actions();
        EXPECT_EQ(titles(*provider->toolbarMenu()),
                  (QStringList{"Clear", "Black", "Silver", "Gray", "White", "Maroon", "Red", "Purple", "Fuchsia", "Green",
                               "Lime", "Olive", "Yellow", "Navy", "Blue", "Teal", "Aqua"}));
        for (QAction* item : items) {
            // An item carries its colour as data and the colour's name as text. Looking the name
            // up in the default list ties the two together, so a shifted pair would fail.
            EXPECT_EQ(item->data().value<RgbaColor>(), colors.color(item->text())) << item->text().toStdString();
            EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
        }
    }
}

// What each menu remembers at start, from what the defaults store holds.
TEST_F(ToolbarMenuProviders, EachColourMenuStartsWithItsRememberedColour)
{
    // A missing value and one that is no string give the menu's own default, "Clear" for stroke
    // and "Blue" for fill. A string that names no colour gives "Clear" in both, and since names
    // are matched by case, "red" counts as such a string.
    const struct {
        const char* stored;
        QVariant value;
        const char* stroke;
        const char* fill;
    } cases[] = {
        {"nothing, a first start", QVariant(), "Clear", "Blue"},
        {"a colour of the list", QString("Red"), "Red", "Red"},
        {"a name of no colour", QString("Crimson"), "Clear", "Clear"},
        {"a name in another case", QString("red"), "Clear", "Clear"},
        {"a number", 7, "Clear", "Blue"},
    };
    for (const auto& [stored, value, stroke, fill] : cases) {
        SCOPED_TRACE(stored);
        // Both keys get the same value, so a difference between the menus comes from their
        // defaults. An invalid QVariant stands for no entry, and the key is removed instead of
        // set.
        for (const char* key : {"LastStrokeColorName", "LastFillColorName"})
            ASSERT_TRUE(value.isValid() ? DefaultsStore::standard().setObject(key, value)
                                        : DefaultsStore::standard().removeObject(key));
        // The remembered item is chosen while the provider is made, so each check makes a new one
        // after the store has changed. The temporary provider lives to the end of the statement,
        // long enough to read its item.
        ASSERT_NE(makeStroke()->lastSelectedMenuItem, nullptr);
        EXPECT_EQ(makeStroke()->lastSelectedMenuItem->text(), stroke);
        EXPECT_EQ(makeFill()->lastSelectedMenuItem->text(), fill);
    }
}

TEST_F(ToolbarMenuProviders, AClickOnAColourButtonSendsTheRememberedColourAgain)
{
    const auto stroke = makeStroke();
    QToolButton button;
    stroke->toolbarItem = &button;
    stroke->primaryAction();
    QAction* clear = itemTitled(*stroke, "Clear");
    // The sender is the item and not the provider, because the colour travels as the item's data.
    ASSERT_EQ(sent, (std::vector<SentAction>{{"annotationsSetStrokeColor:", clear}}));
    EXPECT_EQ(clear->data().value<RgbaColor>(), clearColor);
    EXPECT_TRUE(button.icon().isNull()) << "the click shows nothing new";
    EXPECT_FALSE(DefaultsStore::standard().object("LastStrokeColorName")) << "nor remembers anything";
}

TEST_F(ToolbarMenuProviders, ChoosingAColourRemembersItShowsItsSwatchAndSendsIt)
{
    const auto fill = makeFill();
    QToolButton button;
    fill->toolbarItem = &button;
    QAction* red = itemTitled(*fill, "Red");
    red->trigger();

    EXPECT_EQ(Preferences::lastFillColorName().value(), "Red");
    // Nothing was stored for the stroke, so this reads the default. A choice written under the
    // wrong key would show up here.
    EXPECT_EQ(Preferences::lastStrokeColorName().value(), "Clear") << "the other menu's colour stays";
    EXPECT_EQ(fill->lastSelectedMenuItem, red);
    EXPECT_EQ(centreOf(button.icon()), QColor(Qt::red)) << "the filled red circle";
    ASSERT_EQ(sent, (std::vector<SentAction>{{"annotationsSetFillColor:", red}}));

    fill->primaryAction();
    EXPECT_EQ(sent.back(), (SentAction{"annotationsSetFillColor:", red})) << "the button repeats the choice";
    // A second provider has only the store to learn the choice from.
    EXPECT_EQ(makeFill()->lastSelectedMenuItem->text(), "Red") << "and the next start shows it again";
}

TEST_F(ToolbarMenuProviders, AColourMenuWithoutActionNeitherSendsNorRemembers)
{
    const auto fill = makeColors(ColorToolbarMenuProvider::Mode::fillColor, QString());
    QToolButton button;
    fill->toolbarItem = &button;
    // With an empty store the fill menu starts at "Blue", and the refused choices below must leave
    // it there.
    QAction* blue = fill->lastSelectedMenuItem;
    itemTitled(*fill, "Red")->trigger();
    fill->primaryAction();
    // The slot takes the sending object, so it can be called with something that is no QAction;
    // the provider itself serves as one.
    fill->selectColor(fill.get()); // not a menu item
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(fill->lastSelectedMenuItem, blue);
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_FALSE(DefaultsStore::standard().object("LastFillColorName"));
}

// Pixels of the swatches, in the image's top-down rows: the circle has radius 5 around (10, 10).
TEST(ColorSwatchTest, FillsOrRingsTheCircleAndCrossesOutTransparentColours)
{
    const RgbaColor red{1, 0, 0, 1};
    const QColor transparent(0, 0, 0, 0);
    // The points follow from the circle. (10, 6) lies 4 above the centre and so inside radius 5,
    // (10, 5) lies on the ring, and (2, 2) is about 11 away. The crossing line runs where x + y is
    // 19, as at (1, 18) and (18, 1); (7, 7) is about 4.2 from the centre and off that line. At
    // scale 2 the points double, so the ring's (10, 5) becomes (20, 10).
    const struct {
        const char* swatch;
        QImage image;
        QPoint at;
        QColor expected;
    } cases[] = {
        {"filled: the centre", colorSwatch(red, ColorSwatchStyle::fill, 1), {10, 10}, Qt::red},
        {"filled: inside the edge", colorSwatch(red, ColorSwatchStyle::fill, 1), {10, 6}, Qt::red},
        {"filled: outside the circle", colorSwatch(red, ColorSwatchStyle::fill, 1), {2, 2}, transparent},
        {"ringed: the ring", colorSwatch(red, ColorSwatchStyle::stroke, 1), {10, 5}, Qt::red},
        {"ringed: the centre", colorSwatch(red, ColorSwatchStyle::stroke, 1), {10, 10}, transparent},
        {"clear filled: inside, off the diagonal", colorSwatch(clearColor, ColorSwatchStyle::fill, 1), {7, 7}, Qt::white},
        {"clear filled: the diagonal at bottom left", colorSwatch(clearColor, ColorSwatchStyle::fill, 1), {1, 18}, Qt::red},
        {"clear filled: the diagonal at top right", colorSwatch(clearColor, ColorSwatchStyle::fill, 1), {18, 1}, Qt::red},
        {"clear filled: the other diagonal", colorSwatch(clearColor, ColorSwatchStyle::fill, 1), {1, 1}, transparent},
        {"clear ringed: the ring", colorSwatch(clearColor, ColorSwatchStyle::stroke, 1), {10, 5}, Qt::white},
        {"clear ringed: the hole", colorSwatch(clearColor, ColorSwatchStyle::stroke, 1), {8, 8}, transparent},
        {"clear ringed: the diagonal", colorSwatch(clearColor, ColorSwatchStyle::stroke, 1), {1, 18}, Qt::red},
        {"twice as fine: the ring", colorSwatch(red, ColorSwatchStyle::stroke, 2), {20, 10}, Qt::red},
        {"twice as fine: the centre", colorSwatch(red, ColorSwatchStyle::stroke, 2), {20, 20}, transparent},
    };
    for (const auto& [swatch, image, at, expected] : cases)
        EXPECT_EQ(image.pixelColor(at), expected) << swatch;

    // Scale 2 doubles the pixels to 40 by 40 and sets the ratio to 2, so the swatch still takes 20
    // by 20 on screen.
    const QImage fine = colorSwatch(red, ColorSwatchStyle::fill, 2);
    EXPECT_EQ(fine.size(), QSize(40, 40));
    EXPECT_EQ(fine.devicePixelRatio(), 2);
    EXPECT_EQ(fine.deviceIndependentSize(), QSizeF(20, 20));
}

TEST_F(ToolbarMenuProviders, TheFormsMenuAddsShapesAndItsButtonRepeatsTheCurrentOne)
{
    const auto forms = ToolbarMenuProvider::make<AnnotationsFormsToolbarMenuProvider>(mainView.get());
    const QList<QAction*> items = forms->toolbarMenu()->actions();
    EXPECT_EQ(titles(*forms->toolbarMenu()), (QStringList{"Line", "Rectangle", "Ellipse", "Text"}));
    const QStringList actions{"annotationLine:", "annotationRectangle:", "annotationEllipse:", "annotationText:"};
    // The items are triggered in menu order, ending with "Text". The sender is the item each time.
    for (int index = 0; index < items.size(); ++index) {
        EXPECT_EQ(ToolbarMenuProvider::actionOf(items[index]), actions[index]);
        EXPECT_FALSE(items[index]->icon().isNull()) << "its symbol exists: " << actions[index].toStdString();
        items[index]->trigger();
        EXPECT_EQ(sent.back(), (SentAction{actions[index], items[index]}));
    }
    sent.clear();

    // Still the first item although all four were just triggered: triggering adds a shape but does
    // not make it current. In this test makeCurrent() is what moves it.
    ASSERT_EQ(forms->currentSelectedItem, items[0]);
    forms->primaryAction();
    EXPECT_EQ(sent, (std::vector<SentAction>{{"annotationLine:", forms.get()}})) << "sent by the provider, no item";

    QToolButton button;
    forms->toolbarItem = &button;
    // Changes both what the button sends and the icon it shows, so the two checks below belong
    // together.
    forms->makeCurrent(items[2]);
    forms->primaryAction();
    EXPECT_EQ(sent.back(), (SentAction{"annotationEllipse:", forms.get()}));
    EXPECT_EQ(button.icon().pixmap(20, 20).toImage(), items[2]->icon().pixmap(20, 20).toImage()) << "the oval";

    // Same title and same command as the menu's second item, but another object. It must be
    // refused because membership of the menu decides, not the text or the action.
    QAction elsewhere("Rectangle");
    ToolbarMenuProvider::setActionOf(elsewhere, "annotationRectangle:");
    forms->makeCurrent(&elsewhere);
    EXPECT_EQ(forms->currentSelectedItem, items[2]) << "only the menu's own shapes become current";
}

TEST_F(ToolbarMenuProviders, TheLineWidthMenuSendsWidthsAndItsButtonOnlyOpensIt)
{
    const auto widths = ToolbarMenuProvider::make<AnnotationsLinePropertieToolbarMenuProvider>(mainView.get());
    // Unlike the forms and colour buttons, this one has no choice to repeat, so a click sends
    // nothing.
    widths->primaryAction();
    EXPECT_TRUE(sent.empty());

    const QList<QAction*> items = widths->toolbarMenu()->actions();
    ASSERT_EQ(items.size(), 4);
    // In points and in menu order. Each value is checked as the item's data, in its text, where 1
    // gives "1 pt" without decimals, and as the thickness drawn in its icon.
    const double expected[] = {1, 3, 5, 10};
    for (int index = 0; index < items.size(); ++index) {
        QAction* item = items[index];
        EXPECT_EQ(item->data(), QVariant(expected[index]));
        EXPECT_EQ(ToolbarMenuProvider::actionOf(item), "annotationSetLineWidth:");
        EXPECT_EQ(item->text(), QString("%1 pt").arg(expected[index])) << "what assistive technology reads";
        item->trigger();
        EXPECT_EQ(sent.back(), (SentAction{"annotationSetLineWidth:", item}));

        // A line of the width across the 40 by 20 image, centred on its middle row.
        const QImage image = item->icon().pixmap(QSize(40, 20)).toImage();
        ASSERT_EQ(image.size(), QSize(40, 20));
        int drawnRows = 0;
        // Counts the fully opaque pixels of the column at x = 20. Soft edges do not count: a line
        // of width 1 spread over two rows would be half transparent in both and give 0 instead of
        // 1.
        for (int y = 0; y < image.height(); ++y) drawnRows += image.pixelColor(20, y).alpha() == 255 ? 1 : 0;
        EXPECT_EQ(drawnRows, int(expected[index])) << "a sharp line";
        // Row 10 must belong to the line at every width, even at 1, where it is the one row drawn.
        EXPECT_EQ(image.pixelColor(0, 10).alpha(), 255) << "from the left edge";
        EXPECT_EQ(image.pixelColor(39, 10).alpha(), 255) << "to the right edge";
        // Even the widest line, 10 of 20 rows around the middle, stays clear of the top row.
        EXPECT_EQ(image.pixelColor(20, 0).alpha(), 0);
    }
}

} // namespace provider_tests
} // namespace corvane
