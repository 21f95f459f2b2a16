/*
 * Drives the font sub-panel as a user would and compares the settings before and after, so that
 * each row is shown to write its own property and no other. The fixture opens the panel in a
 * popover of a text panel, and the sub-panel ends up on the opener's settings. Which rows get
 * bound follows from the key paths, which have to be in place before the settings arrive. Values
 * also travel the other way, from the settings to the controls, and must not be written back.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/panels/FontSettingsView.h"
#include "Corvane/panels/TextSettingsView.h"
#include "CorvaneCore/imaging/AnnotationsEngine.h"
#include "tests/panels/DrawnFonts.h"
#include "tests/panels/SettingsValues.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QFontDatabase>
#include <QMetaProperty>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace fontpanel_tests {

using namespace corvane::testing;

// The values are property names of SettingsObject: the tests read them back through Qt's property
// system, so they must match the declared names exactly.
const std::map<FontKeyPathString, QString> subtitleFontKeys{{FontKeyPathString::name, "subtitlesFontName"},
                                                            {FontKeyPathString::size, "subtitlesAbsoluteFontSize"},
                                                            {FontKeyPathString::color, "subtitlesColor"}};

// The keys whose values differ between two moments of the settings, the change counters aside.
QStringList changedKeys(const SettingsObject& settings, const QVariantMap& before)
{
    // Starting at propertyOffset() leaves out inherited properties such as objectName. A key
    // absent from the earlier map yields an invalid QVariant there and so counts as changed.
    QStringList changed;
    const QMetaObject& meta = *settings.metaObject();
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QString key = QString::fromLatin1(meta.property(index).name());
        // These two would otherwise join the list beside the edited key and break the comparisons
        // with a single key.
        if (key == "updateCount" || key == "updateSettingsViewsCount") continue;
        if (meta.property(index).read(&settings) != before.value(key)) changed << key;
    }
    return changed;
}


// A text panel stands for the opener: the font sub-panel opens from one of its rows.
struct FontSubPanel : ::testing::Test {
    // The opener needs its settings before a test opens the popover, since the sub-panel takes
    // them from there.
    void SetUp() override { opener->setSettings(&settings); }
    // The popover goes first, while its opener is still bound; then the opener lets go of the
    // settings before either is destroyed. A test that opened nothing leaves the pointer null.
    void TearDown() override
    {
        if (popover) popover->close();
        opener->unbindSettings();
    }

    // Sets the key paths before showing the popover, because the rows are bound by the time this
    // returns. The caller gets a plain pointer for looking at the controls and must not delete it.
    FontSettingsView* open(const std::map<FontKeyPathString, QString>& keyPaths)
    {
        auto* font = SettingsBaseView::make<FontSettingsView>();
        font->keyPaths = keyPaths;
        popover = opener->showPopover(opener->fontSizeSliderView, font);
        return font;
    }

    // Declared before the opener, so destroyed after it: the panel never outlives the settings it
    // was bound to.
    SettingsObject settings;
    std::unique_ptr<TextSettingsView> opener{SettingsBaseView::make<TextSettingsView>()};
    // Becomes null by itself when the popover is deleted, so TearDown does not close a dead one.
    QPointer<WFPopover> popover;
};

// For the subtitles, each row writes its own key once and nothing else changes.
TEST_F(FontSubPanel, ForTheSubtitlesEditsOnlyTheirThreeKeys)
{
    FontSettingsView* font = open(subtitleFontKeys);
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(font->settingsObject, &settings);
    EXPECT_FALSE(font->hasTitle());
    EXPECT_TRUE(font->titleBackgroundView->isHidden());
    ASSERT_GT(font->namePopUpView->popUp->count(), 0);
    // The family case chooses this entry, so it has to differ from the stored name; otherwise no
    // key would change.
    const QString firstFamily = font->namePopUpView->popUp->itemText(0);
    const RgbaColor picked{0.1, 0.6, 0.3, 1};

    // The cases run in this order on the same settings. The slider is asked for 500 and stores
    // 400, then asked for 2 and stores 8, so each size case also changes what the one before it
    // left.
    const struct {
        const char* control;
        std::function<void(FontSettingsView&)> edit;
        QString key;
        QVariant written;
    } cases[] = {
        {"family", [](FontSettingsView& view) { userChoose(*view.namePopUpView->popUp, 0); }, "subtitlesFontName",
         firstFamily},
        {"size past the top", [](FontSettingsView& view) { userSlide(*view.sizeStackView->slider, 500); },
         "subtitlesAbsoluteFontSize", 400.0},
        {"size past the bottom", [](FontSettingsView& view) { userSlide(*view.sizeStackView->slider, 2); },
         "subtitlesAbsoluteFontSize", 8.0},
        {"colour", [picked](FontSettingsView& view) { userPickColor(*view.colorStackView->colorWell, picked); },
         "subtitlesColor", QVariant::fromValue(picked)},
    };
    for (const auto& [control, edit, key, written] : cases) {
        SCOPED_TRACE(control);
        // Taken anew for each case, so edits of earlier cases do not count. The check that follows
        // makes sure that two readings without an edit compare equal, else the later list would
        // prove nothing.
        const QVariantMap before = settingsValues(settings);
        ASSERT_EQ(changedKeys(settings, before), QStringList());
        int writes = 0;
        settings.settingsChangesActions = [&writes](SettingsObject&, bool) { ++writes; };

        edit(*font);
        EXPECT_EQ(changedKeys(settings, before), QStringList{key});
        EXPECT_EQ(settings.property(key.toUtf8().constData()), written);
        // A clamped value must arrive in one write too, not as the raw value followed by a
        // corrected one.
        EXPECT_EQ(writes, 1);
    }
}

// Each setter notifies once, so two calls give two writes; a control that answered by storing its
// value again would raise the count.
TEST_F(FontSubPanel, StoredFamilyShowsWithoutComingBack)
{
    FontSettingsView* font = open(subtitleFontKeys);
    ASSERT_GT(font->namePopUpView->popUp->count(), 1);
    const QString family = font->namePopUpView->popUp->itemText(1);
    int writes = 0;
    settings.settingsChangesActions = [&writes](SettingsObject&, bool) { ++writes; };
    settings.setSubtitlesFontName(family);
    EXPECT_EQ(font->namePopUpView->popUp->currentIndex(), 1);
    settings.setSubtitlesAbsoluteFontSize(120);
    EXPECT_DOUBLE_EQ(font->sizeStackView->slider->doubleValue(), 120);
    EXPECT_EQ(writes, 2);
}

// With the size key alone, the slider has a binding while the family pop-up and the colour well
// have none, so picking a colour leaves the stored one as it was.
TEST_F(FontSubPanel, RowsWithoutKeyPathStayUnbound)
{
    FontSettingsView* font = open({{FontKeyPathString::size, "subtitlesAbsoluteFontSize"}});
    EXPECT_TRUE(infoForBinding(*font->sizeStackView->slider, "value"));
    EXPECT_FALSE(infoForBinding(*font->namePopUpView->popUp, "selectedValue"));
    EXPECT_FALSE(infoForBinding(*font->colorStackView->colorWell, "value"));

    const RgbaColor before = settings.subtitlesColor();
    userPickColor(*font->colorStackView->colorWell, RgbaColor{0.5, 0.5, 0.5, 1});
    EXPECT_EQ(settings.subtitlesColor(), before);
}

// Annotations and subtitles draw in the family chosen; Qt's generic names ("Monospace", "Serif")
// are no family of their own and are not offered. A family of one pitch keeps it.
TEST_F(FontSubPanel, EveryOfferedFamilyDrawsInItself)
{
    FontSettingsView* font = open(subtitleFontKeys);
    const PopUpButton& popUp = *font->namePopUpView->popUp;
    ASSERT_GT(popUp.count(), 0);
    for (int index = 0; index < popUp.count(); ++index) {
        const QString family = popUp.itemText(index);
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QFontDatabase::hasFamily(family));
        Font asked;
        asked.name = family.toStdString();
        asked.size = 20;
        const auto text = AnnotationsEngine::attributedString("if (a) { b(); }", asked);
        ASSERT_TRUE(text);
        // QFontInfo tells the font that was matched, not the one asked for, so a substitute would
        // show here under another name.
        EXPECT_EQ(QFontInfo(text->font).family(), family);
        // Proportional families are passed over, as their glyph advances differ by design.
        if (QFontDatabase::isFixedPitch(family)) {
            EXPECT_TRUE(hasEqualAdvances(text->font));
        }
    }
    EXPECT_FALSE(popUp.findText("Monospace") >= 0);
}

// A family that this machine lacks (a document made elsewhere) shows as it is stored.
TEST_F(FontSubPanel, StoredFamilyTheListLacksShows)
{
    // Stored before the panel opens, so this covers the first display. A pop-up that fell back to
    // a listed family could also overwrite the stored name, which the last check rules out.
    settings.setSubtitlesFontName("Helvetica Neue");
    FontSettingsView* font = open(subtitleFontKeys);
    EXPECT_EQ(font->namePopUpView->popUp->currentText(), "Helvetica Neue");
    EXPECT_EQ(settings.subtitlesFontName(), "Helvetica Neue");
}

// Key paths alone bind nothing: with null settings all three controls stay without a binding, and
// the call must return normally.
TEST(FontSubPanelAlone, WithoutSettingsNothingIsBound)
{
    std::unique_ptr<FontSettingsView> font{SettingsBaseView::make<FontSettingsView>()};
    font->keyPaths = subtitleFontKeys;
    font->setSettings(nullptr);
    EXPECT_FALSE(infoForBinding(*font->namePopUpView->popUp, "selectedValue"));
    EXPECT_FALSE(infoForBinding(*font->sizeStackView->slider, "value"));
    EXPECT_FALSE(infoForBinding(*font->colorStackView->colorWell, "value"));
}

} // namespace fontpanel_tests
} // namespace corvane
