/*
 * Checks the layout and the click wiring of a panel that shows a single button: its title parts
 * stay hidden, the button sits centred with 10 points free on either side, and a click passes the
 * panel itself to a handler that may be unset.
 */
#include "Corvane/panels/OptionsSettingsView.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

TEST(OptionsPanel, OnlyTheButtonCentredAndTwentyPointsNarrower)
{
    std::unique_ptr<OptionsSettingsView> panel{SettingsBaseView::make<OptionsSettingsView>()};
    EXPECT_FALSE(panel->hasTitle());
    EXPECT_EQ(panel->sizeHint().height(), 40);
    panel->resize(252, panel->sizeHint().height());
    panel->show();
    QApplication::sendPostedEvents();

    EXPECT_FALSE(panel->titleBackgroundView->isVisible());
    EXPECT_FALSE(panel->titleSwitch->isVisible());
    // The button may sit inside nested child widgets, so its corner is mapped to the panel's
    // coordinates before it is compared with the panel's own rect.
    const QRect button(panel->saveSettingsButton->mapTo(panel.get(), QPoint(0, 0)),
                       panel->saveSettingsButton->size());
    EXPECT_EQ(button.width(), 252 - 20);
    EXPECT_EQ(button.center().x(), panel->rect().center().x());
    EXPECT_EQ(button.center().y(), panel->rect().center().y());
}

TEST(OptionsPanel, ButtonRunsTheHandlerWithThePanelWhenOneIsSet)
{
    std::unique_ptr<OptionsSettingsView> panel{SettingsBaseView::make<OptionsSettingsView>()};
    panel->saveSettingsButton->click(); // no handler: nothing happens

    OptionsSettingsView* clickedPanel = nullptr;
    int clicks = 0;
    panel->buttonClickHandler = [&](OptionsSettingsView& view) {
        clickedPanel = &view;
        ++clicks;
    };
    panel->saveSettingsButton->click();
    EXPECT_EQ(clickedPanel, panel.get());
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace corvane
