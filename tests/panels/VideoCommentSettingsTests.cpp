/*
 * These tests exercise the video comment panel: what it shows for a new document, which key each
 * control writes and how far each slider reaches. They also move one panel between settings
 * objects, to check that the pop-ups are refilled and that the earlier object is neither followed
 * nor edited. The border button is followed to a popover whose border panel must edit the
 * comment's keys and leave the image border alone.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/panels/VideoCommentSettings.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace corvane::video_comment_settings_tests {
namespace {

using namespace corvane::testing;

// Stands in for the border sub-panel: one slider bound to the key its opener gives for the width.
struct BoundVideoCommentPanel {
    SettingsObject settings;
    int changes = 0;
    VideoCommentSettings* panel = SettingsBaseView::make<VideoCommentSettings>();

    BoundVideoCommentPanel()
    {
        // Installed before binding, so the zero changes expected of a new document also rule out
        // writes made while the controls are being filled.
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    ~BoundVideoCommentPanel()
    {
        // Unbinding comes first, while panel and settings both exist. The settings member is
        // destroyed only after this body has run.
        panel->unbindSettings();
        delete panel;
    }
};

QStringList itemTitles(const PopUpButton& popUp)
{
    QStringList list;
    for (int index = 0; index < popUp.count(); ++index) list.append(popUp.itemText(index));
    return list;
}

TEST(VideoCommentSettingsTest, ShowsTheSettingsOfANewDocument)
{
    BoundVideoCommentPanel bound;
    VideoCommentSettings& panel = *bound.panel;
    EXPECT_EQ(panel.titleView->text(), "Video Comment");
    EXPECT_FALSE(panel.titleSwitch->isHidden());
    EXPECT_TRUE(panel.titleSwitch->isChecked());
    EXPECT_DOUBLE_EQ(panel.paddingSliderView->slider->doubleValue(), 100);
    EXPECT_DOUBLE_EQ(panel.sizeSliderView->slider->doubleValue(), 300);
    EXPECT_DOUBLE_EQ(panel.zoomSliderView->slider->doubleValue(), 1);
    // The order of the titles matters because the setting stores a number: choosing item 5, Bottom
    // Right, stores 5.
    EXPECT_EQ(itemTitles(*panel.positionPopUpView->popUp),
              QStringList({"Top Left", "Top Center", "Top Right", "Bottom Left", "Bottom Center", "Bottom Right",
                           "Middle Left", "Middle Center", "Middle Right"}));
    EXPECT_EQ(panel.positionPopUpView->popUp->currentText(), "Top Left");
    EXPECT_EQ(itemTitles(*panel.borderTypePopUp->popUp), QStringList({"Circle", "Square"}));
    EXPECT_EQ(panel.borderTypePopUp->popUp->currentText(), "Circle");
    EXPECT_EQ(bound.changes, 0);
}

TEST(VideoCommentSettingsTest, EachRowWritesItsKeyOnceWithinItsRange)
{
    const struct {
        const char* what;
        std::function<void(VideoCommentSettings&)> edit;
        const char* key;
        // Every expected value fits a double, as the switch is read as 0 or 1 and the pop-ups
        // store their index. The title switch starts on, so one toggle must give 0.
        double written;
    } cases[] = {
        {"title switch", [](VideoCommentSettings& p) { userToggle(*p.titleSwitch); }, "showVideoComment", 0},
        {"padding", [](VideoCommentSettings& p) { userSlide(*p.paddingSliderView->slider, 50); }, "videoCommentPadding", 50},
        {"padding below its minimum", [](VideoCommentSettings& p) { userSlide(*p.paddingSliderView->slider, -5); },
         "videoCommentPadding", 0},
        {"padding above its maximum", [](VideoCommentSettings& p) { userSlide(*p.paddingSliderView->slider, 500); },
         "videoCommentPadding", 200},
        {"size below its minimum", [](VideoCommentSettings& p) { userSlide(*p.sizeSliderView->slider, 100); },
         "videoCommentSize", 150},
        {"size above its maximum", [](VideoCommentSettings& p) { userSlide(*p.sizeSliderView->slider, 900); },
         "videoCommentSize", 500},
        {"zoom below its minimum", [](VideoCommentSettings& p) { userSlide(*p.zoomSliderView->slider, 0); },
         "videoCommentZoom", 0.25},
        {"zoom above its maximum", [](VideoCommentSettings& p) { userSlide(*p.zoomSliderView->slider, 3); },
         "videoCommentZoom", 2},
        {"sixth position", [](VideoCommentSettings& p) { userChoose(*p.positionPopUpView->popUp, 5); },
         "videoCommentPosition", 5},
        {"square border", [](VideoCommentSettings& p) { userChoose(*p.borderTypePopUp->popUp, 1); },
         "videoCommentBorderType", 1},
    };
    for (const auto& test : cases) {
        // Each edit starts from default settings and a count of zero, so no case depends on the
        // one before it.
        BoundVideoCommentPanel bound;
        test.edit(*bound.panel);
        EXPECT_NEAR(bound.settings.property(test.key).toDouble(), test.written, 1e-3) << test.what;
        EXPECT_EQ(bound.changes, 1) << test.what;
    }
}

TEST(VideoCommentSettingsTest, PopUpsAreListedAfreshForEachSettingsObject)
{
    // The panel is managed by hand here instead of by the fixture, since the test has to swap the
    // settings object itself.
    VideoCommentSettings* panel = SettingsBaseView::make<VideoCommentSettings>();
    SettingsObject first;
    SettingsObject second;
    second.setVideoCommentPosition(8);
    second.setVideoCommentSize(420);
    panel->setSettings(&first);
    panel->setSettings(&second);
    // Binding the same object again must not add the items twice. If they were appended each time,
    // three bindings would leave 27 positions instead of 9.
    panel->setSettings(&second);
    EXPECT_EQ(panel->positionPopUpView->popUp->count(), 9);
    EXPECT_EQ(panel->borderTypePopUp->popUp->count(), 2);
    // Stored position 8 is the last of the nine items, so this also shows that the choice is made
    // after the list has been refilled.
    EXPECT_EQ(panel->positionPopUpView->popUp->currentText(), "Middle Right");
    EXPECT_DOUBLE_EQ(panel->sizeSliderView->slider->doubleValue(), 420);

    // Only the new object is followed and edited.
    first.setVideoCommentZoom(1.75);
    // The slider keeps the second object's zoom of 1, although the first one now holds 1.75.
    EXPECT_DOUBLE_EQ(panel->zoomSliderView->slider->doubleValue(), 1);
    userChoose(*panel->borderTypePopUp->popUp, 1);
    EXPECT_EQ(second.videoCommentBorderType(), 1);
    EXPECT_EQ(first.videoCommentBorderType(), 0);

    // A shape that is not offered shows no choice.
    second.setVideoCommentBorderType(2);
    EXPECT_EQ(panel->borderTypePopUp->popUp->currentIndex(), -1);

    // Without settings the positions are gone and nothing is bound.
    panel->setSettings(nullptr);
    EXPECT_EQ(panel->positionPopUpView->popUp->count(), 0);
    // The switch no longer reaches the second object, whose value stays at true.
    userToggle(*panel->titleSwitch);
    EXPECT_TRUE(second.showVideoComment());
    // The settings were released above, so the panel holds no bindings when it is deleted.
    delete panel;
}

TEST(VideoCommentSettingsTest, BordersButtonOpensTheBorderPanelOnTheCommentKeys)
{
    BoundVideoCommentPanel bound;
    VideoCommentSettings& panel = *bound.panel;
    ImageButton& button = *panel.borderSettingsStackView->button;
    EXPECT_FALSE(button.icon().isNull());

    QObject notAView;
    // Calling the handler directly is the way to pass it a sender that is not a widget and so
    // gives the popover nothing to attach to.
    panel.borderSettingsStackView->buttonClickedHandler(&notAView);
    EXPECT_TRUE(panel.findChildren<WFPopover*>().isEmpty()) << "a sender that is no view opens nothing";

    button.click();
    auto* borders = panel.findChild<BorderSettingsView*>();
    ASSERT_NE(borders, nullptr);
    EXPECT_EQ(borders->keyPaths, VideoCommentSettings::borderKeyPaths());
    // This panel has no setting for a corner radius to edit, so the shared border view has to hide
    // that row.
    EXPECT_TRUE(borders->cornerRadiusStackView->isHidden()) << "width and colour only";
    EXPECT_FALSE(borders->hasTitle());
    EXPECT_DOUBLE_EQ(borders->widthStackView->slider->doubleValue(), 15);
    userSlide(*borders->widthStackView->slider, 25);
    EXPECT_NEAR(bound.settings.videoCommentBorderWidth(), 25, 0.01);
    // Compared with an untouched SettingsObject, so an edit that went to the image's border width
    // would show up here.
    EXPECT_EQ(bound.settings.imageBorderWidth(), SettingsObject().imageBorderWidth()) << "the comment's border only";
    // The popovers belong to the panel, so they are closed before the fixture deletes it.
    for (WFPopover* popover : panel.findChildren<WFPopover*>()) popover->close();
}

} // namespace
} // namespace corvane::video_comment_settings_tests
