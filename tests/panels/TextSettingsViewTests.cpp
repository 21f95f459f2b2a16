/*
 * These tests check the text panel against the name lists held by the shared AppData and a
 * SettingsObject. Lists flow into the pop-ups, stored names select items, and edits by the user go
 * back to one key each. A stored font missing from its list gets an item of its own, whereas a
 * missing theme leaves the pop-up without a choice. Because AppData is shared by the tests, one
 * that alters a list has to put it back. One test also draws code with the offered fonts to see
 * that the stored name leads to the intended face.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/TextSettingsView.h"
#include "Corvane/settings/AppData.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "tests/panels/DrawnFonts.h"
#include "tests/panels/SettingsValues.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace textpanel_tests {

using namespace corvane::testing;

// The keys compared as a group when one control is edited. A write to some other key would show
// only in the change count.
const QStringList textKeys{"textFontName", "textFontSize", "textContentPadding", "textThemeName", "textLanguageName"};

QStringList itemTitles(const PopUpButton& popUp)
{
    QStringList titles;
    for (int index = 0; index < popUp.count(); ++index) titles << popUp.itemText(index);
    return titles;
}

// The panel is declared last and so destroyed first, and TearDown has unbound it by then. The
// settings object thus outlives every use the panel makes of it.
struct TextPanel : ::testing::Test {
    void SetUp() override
    {
        // Setter calls made by a test are counted as well as edits from the controls, so expected
        // totals include both.
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    void TearDown() override { panel->unbindSettings(); }

    AppData& data = AppData::shared();
    SettingsObject settings;
    int changes = 0;
    std::unique_ptr<TextSettingsView> panel{SettingsBaseView::make<TextSettingsView>()};
};

TEST_F(TextPanel, PopUpsListTheSharedNames)
{
    // The stored font is made one from the list first. A stored name the list lacks would appear
    // as an extra first item and the comparison would fail.
    settings.setTextFontName(data.fontNamesArrayController()->stringList().value(0));
    EXPECT_EQ(itemTitles(*panel->fontNamePopUpView->popUp), data.fontNamesArrayController()->stringList());
    EXPECT_EQ(itemTitles(*panel->themePopUpView->popUp), data.themesArrayController()->stringList());
    EXPECT_EQ(itemTitles(*panel->languagePopUpView->popUp), data.languagesArrayController()->stringList());
}

// Each control writes its own key once, names as they stand; sliders stop at their ends.
TEST_F(TextPanel, EachControlWritesOnlyItsKey)
{
    const QStringList fonts = data.fontNamesArrayController()->stringList();
    const QStringList themes = data.themesArrayController()->stringList();
    const QStringList languages = data.languagesArrayController()->stringList();
    // The cases below take the first font and the last theme and language, which is undefined on
    // an empty list. At least two themes and languages are asked for so that the last one is not
    // simply the only one.
    ASSERT_FALSE(fonts.isEmpty());
    ASSERT_GE(themes.size(), 2);
    ASSERT_GE(languages.size(), 2);

    const struct {
        const char* control;
        std::function<void(TextSettingsView&)> edit;
        QString key;
        QVariant written;
    } cases[] = {
        {"font",
         [&fonts](TextSettingsView& view) {
             // The item is looked up by name because index 0 may hold a stored font that the list
             // lacks, which moves the listed fonts down by one.
             PopUpButton& popUp = *view.fontNamePopUpView->popUp;
             userChoose(popUp, popUp.findText(fonts.front()));
         },
         "textFontName", fonts.front()},
        {"font size past the top", [](TextSettingsView& view) { userSlide(*view.fontSizeSliderView->slider, 80); },
         "textFontSize", 60.0},
        {"font size past the bottom", [](TextSettingsView& view) { userSlide(*view.fontSizeSliderView->slider, 1); },
         "textFontSize", 5.0},
        {"padding past the top", [](TextSettingsView& view) { userSlide(*view.paddingSliderView->slider, 150); },
         "textContentPadding", 100.0},
        {"padding past the bottom", [](TextSettingsView& view) { userSlide(*view.paddingSliderView->slider, -2); },
         "textContentPadding", 0.0},
        {"theme", [&themes](TextSettingsView& view) { userChoose(*view.themePopUpView->popUp, themes.size() - 1); },
         "textThemeName", themes.back()},
        {"language",
         [&languages](TextSettingsView& view) { userChoose(*view.languagePopUpView->popUp, languages.size() - 1); },
         "textLanguageName", languages.back()},
    };
    for (const auto& [control, edit, key, written] : cases) {
        SCOPED_TRACE(control);
        SettingsObject fresh;
        int writes = 0;
        // The counter is in place before the panel is bound, so a value written back during
        // binding would make the total more than one.
        fresh.settingsChangesActions = [&writes](SettingsObject&, bool) { ++writes; };
        panel->setSettings(&fresh);
        // The expectation is a snapshot of all the keys after binding with a single entry
        // replaced. One comparison then proves both the new value and that the others kept theirs.
        QVariantMap expected = settingsValues(fresh, textKeys);
        expected[key] = written;

        edit(*panel);
        EXPECT_EQ(settingsValues(fresh, textKeys), expected);
        EXPECT_EQ(writes, 1);
    }
    panel->setSettings(nullptr);
}

TEST_F(TextPanel, StoredNamesShowWithoutComingBack)
{
    const QStringList themes = data.themesArrayController()->stringList();
    ASSERT_FALSE(themes.isEmpty());
    settings.setTextThemeName(themes.back());
    EXPECT_EQ(panel->themePopUpView->popUp->currentText(), themes.back());
    // A name the list lacks shows no choice and is kept.
    settings.setTextThemeName("No Such Theme");
    EXPECT_EQ(panel->themePopUpView->popUp->currentIndex(), -1);
    EXPECT_EQ(settings.textThemeName(), "No Such Theme");
    // The two changes are the two setter calls above. A third would mean that the pop-up had
    // written its selection back, for instance an empty choice over the unknown name.
    EXPECT_EQ(changes, 2);
}

// The pop-ups follow the shared lists while bound, keeping the stored choice; unbound, they don't.
TEST_F(TextPanel, PopUpsFollowTheSharedListsWhileBound)
{
    QStringListModel& themes = *data.themesArrayController();
    const QStringList original = themes.stringList();
    ASSERT_FALSE(original.isEmpty());
    settings.setTextThemeName(original.back());
    // Taken after the setter, so that only changes caused by editing the list are measured.
    const int before = changes;

    // Inserting makes an empty row and setData then names it, so the pop-up has to follow both a
    // new row and changed text.
    themes.insertRows(0, 1);
    themes.setData(themes.index(0), QStringLiteral("Added Theme"));
    PopUpButton& popUp = *panel->themePopUpView->popUp;
    EXPECT_EQ(itemTitles(popUp), themes.stringList());
    // The insertion moves the stored theme down by one, so the choice has to be kept by name and
    // not by index.
    EXPECT_EQ(popUp.currentText(), original.back());
    themes.removeRows(0, 1);
    EXPECT_EQ(itemTitles(popUp), original);
    EXPECT_EQ(popUp.currentText(), original.back());
    EXPECT_EQ(changes, before);

    // Once released, the pop-up keeps the items it had, even when the shared list is replaced as a
    // whole.
    panel->setSettings(nullptr);
    themes.setStringList(QStringList{"Elsewhere"});
    EXPECT_EQ(itemTitles(popUp), original);
    // Other tests use the same list, so it is restored here. The checks above are EXPECTs, which
    // do not return on failure, so this line is still reached when one of them fails.
    themes.setStringList(original);
}

// The default code font ("Monaco") and fonts of documents made elsewhere are not installed here:
// the box shows the stored name all the same, first and apart from the list, and only while it is
// the choice. A theme the list lacks still shows no choice (above).
TEST_F(TextPanel, FontPopUpShowsAStoredFontTheListLacks)
{
    PopUpButton& popUp = *panel->fontNamePopUpView->popUp;
    const QStringList fonts = data.fontNamesArrayController()->stringList();
    ASSERT_FALSE(fonts.isEmpty());
    ASSERT_FALSE(fonts.contains("Monaco"));
    settings.setTextFontName("Monaco");
    EXPECT_EQ(popUp.currentText(), "Monaco");
    // The extra item takes index 0 and the listed fonts follow it.
    EXPECT_EQ(itemTitles(popUp), QStringList{"Monaco"} + fonts);

    // With the extra item in front, the last listed font sits at the index equal to the list's
    // size. With three fonts the items run from 0 to 3, and item 3 is fonts[2].
    userChoose(popUp, fonts.size());
    EXPECT_EQ(settings.textFontName(), fonts.back());
    // Choosing a listed font removes the extra item, so the indexes match the list again.
    EXPECT_EQ(itemTitles(popUp), fonts);
    EXPECT_EQ(popUp.currentText(), fonts.back());

    settings.setTextFontName("Menlo-Regular");
    settings.setTextFontName("SF Mono");
    // Two missing names are stored in a row and only the later one is shown, so the extra item is
    // replaced and not added to.
    EXPECT_EQ(itemTitles(popUp), QStringList{"SF Mono"} + fonts);
    EXPECT_EQ(settings.textFontName(), "SF Mono");
}

// Fonts are listed under their faces' PostScript names, which Qt does not match: each must still
// draw code in its own face (not the fallback sans), keeping the columns of the code.
TEST_F(TextPanel, EveryOfferedFontDrawsCodeInItsOwnMonospacedFace)
{
    PopUpButton& popUp = *panel->fontNamePopUpView->popUp;
    const QStringList fonts = data.fontNamesArrayController()->stringList();
    ASSERT_FALSE(fonts.isEmpty());
    const auto theme = BuiltInSnapshotAttributes::lookup("default")->resolvedThemeAttributes();
    // The sample has keywords, a number, operators and a comment, giving the Python highlighter
    // several kinds of text to format.
    const QString code = "def area(r: float) -> float:\n    return 3.14 * r ** 2  # circle\n";
    for (int index = 0; index < popUp.count(); ++index) {
        userChoose(popUp, index);
        const QString chosen = settings.textFontName();
        SCOPED_TRACE(chosen.toStdString());
        ASSERT_TRUE(fonts.contains(chosen));
        TextAttributes text;
        text.fontName = chosen.toStdString();
        text.fontSize = 20;
        text.language = "python";
        const auto drawn = SnapshotFactory::attributedCode(code, text, theme);
        // Without this check an empty result would let the loop below pass having tested nothing.
        ASSERT_FALSE(drawn.formats.isEmpty());
        for (const auto& range : drawn.formats) {
            QFont plain = range.format.font();
            // Bold and italic runs may use a different face with its own PostScript name, so the
            // name is checked on the plain font. Equal advances are checked on the styled font, as
            // that is the one that sets the columns.
            plain.setBold(false);
            plain.setItalic(false);
            EXPECT_TRUE(drawnPostScriptNames(plain).contains(chosen)) << drawnFamily(plain).toStdString();
            EXPECT_TRUE(hasEqualAdvances(range.format.font()));
        }
    }
}

TEST_F(TextPanel, WithoutSettingsNothingIsBound)
{
    panel->setSettings(nullptr);
    // Pop-ups are bound under "selectedObject" and sliders under "value", so each is asked for its
    // own binding name.
    for (PopUpStackView* row : {panel->fontNamePopUpView, panel->themePopUpView, panel->languagePopUpView})
        EXPECT_FALSE(infoForBinding(*row->popUp, "selectedObject"));
    EXPECT_FALSE(infoForBinding(*panel->fontSizeSliderView->slider, "value"));
    EXPECT_FALSE(infoForBinding(*panel->paddingSliderView->slider, "value"));
    // The slider still moves by hand, but the edit has nowhere to go. The zero below also shows
    // that releasing the settings wrote nothing.
    userSlide(*panel->fontSizeSliderView->slider, 30);
    EXPECT_EQ(changes, 0);
}

} // namespace textpanel_tests
} // namespace corvane
