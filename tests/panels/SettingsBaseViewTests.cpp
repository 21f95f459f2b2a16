/*
 * Checks how a settings panel folds to its title bar and how a panel inside a popover shares its
 * opener's settings. Two small panel classes serve as subjects, made through
 * SettingsBaseView::make and toggled by a call, the disclosure button or a synthetic click. The
 * open state belongs to the class and lives in the process-wide defaults, so each test starts by
 * removing both keys. Tests compare three views of that state: the button, the rows' visibility
 * and the stored value.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/panels/SettingsBaseView.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace corvane::testing {

// A panel with one slider row, as the sidebar's panels are made.
class ClosablePanel : public SettingsBaseView {
    Q_OBJECT

public:
    // Null until setupViews has run; bindSettings and unbindSettings both dereference its slider.
    SliderStackView* padding = nullptr;

    void setupViews() override
    {
        SettingsBaseView::setupViews();
        titleView->setText(QStringLiteral("Closable"));
        padding = makeRow<SliderStackView>(QStringLiteral("Padding"));
        // Starts at 0 in a range of 0 to 300, so the 120 the popover test slides to is not
        // clamped.
        padding->configure(0, 0, 300);
        addArrangedSubview(padding);
    }
    void bindSettings() override
    {
        // Without settings nothing is bound. The binding works both ways: an edit of the slider
        // reaches the settings, and a change of the settings reaches other sliders bound to the
        // same key.
        if (settingsObject) bindFollowingValue(*padding->slider, "value", *settingsObject, "imageContentPadding");
    }
    void unbindSettings() override { unbindAll({padding->slider}); }

protected:
    // The constructor is protected, so panels come from SettingsBaseView::make, which needs this
    // friendship to construct them.
    friend class corvane::SettingsBaseView;
    ClosablePanel() = default;
};

// Inherits the rows and bindings but has its own Q_OBJECT, hence its own class name, to show that
// a derived class does not take over its base's open state.
class OtherPanel : public ClosablePanel {
    Q_OBJECT

protected:
    friend class corvane::SettingsBaseView;
    OtherPanel() = default;
};

namespace {

// A left click at a point of the widget, sent straight to it.
void clickAt(QWidget* widget, QPoint point)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &press);
    // Qt reports the buttons still held after the event, so the release names the left button as
    // its cause but lists none as down.
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(widget, &release);
}

// The defaults outlive a single test, so a state stored by one would otherwise decide whether the
// next test's panels start open.
class SettingsBaseViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefaultsStore::standard().removeObject("Corvane.ClosablePanel");
        DefaultsStore::standard().removeObject("Corvane.OtherPanel");
    }
};

TEST_F(SettingsBaseViewTest, TheOpenStateIsSharedByTheClassAndKeptInTheDefaults)
{
    std::unique_ptr<ClosablePanel> panel(SettingsBaseView::make<ClosablePanel>());
    EXPECT_EQ(panel->openStateKey(), "Corvane.ClosablePanel");
    EXPECT_FALSE(panel->isClosed()) << "never toggled: open";
    const int openHeight = panel->sizeHint().height();
    EXPECT_GT(openHeight, 30 + 10);

    panel->toggleOpenState();
    EXPECT_TRUE(panel->isClosed());
    EXPECT_EQ(panel->sizeHint().height(), 30) << "only the title bar";
    EXPECT_TRUE(panel->containerStackView->isHidden());
    // A second store on the same file reads what was written, not what the standard store holds in
    // memory. The value is the open state, so false means closed.
    EXPECT_EQ(DefaultsStore(DefaultsStore::standard().file()).object("Corvane.ClosablePanel"), QVariant(false))
        << "on disk at once";

    std::unique_ptr<ClosablePanel> next(SettingsBaseView::make<ClosablePanel>());
    EXPECT_FALSE(next->disclosureButton->isChecked()) << "a new panel of the class starts closed";
    EXPECT_TRUE(next->containerStackView->isHidden());
    std::unique_ptr<OtherPanel> other(SettingsBaseView::make<OtherPanel>());
    EXPECT_FALSE(other->isClosed()) << "another class keeps its own state";

    // A click on the panel's empty area toggles it as the triangle does.
    clickAt(panel.get(), QPoint(150, 15));
    EXPECT_FALSE(panel->isClosed());
    EXPECT_EQ(panel->sizeHint().height(), openHeight);
    panel->disclosureButton->click();
    EXPECT_TRUE(panel->isClosed());
}

// Defaults that cannot be written: the triangle and the rows still agree, other panels of the
// class follow, the log says why, and once the defaults can be written they have the say again.
TEST_F(SettingsBaseViewTest, AnOpenStateThatCannotBeStoredHoldsUntilQuittingAndIsLogged)
{
    std::unique_ptr<ClosablePanel> panel(SettingsBaseView::make<ClosablePanel>());
    EXPECT_EQ(panel->disclosureButton->accessibleName(), "Show or Hide Closable");
    const std::filesystem::path file = DefaultsStore::standard().file();
    // The regular file has to go first, since create_directories cannot make a folder where a file
    // stands.
    std::filesystem::remove(file);
    // A folder where the defaults file goes: no write can replace it.
    ASSERT_TRUE(std::filesystem::create_directories(file));
    const CapturedLog log;

    panel->disclosureButton->click();
    EXPECT_FALSE(panel->disclosureButton->isChecked());
    EXPECT_TRUE(panel->isClosed());
    EXPECT_TRUE(panel->containerStackView->isHidden()) << "the rows follow the triangle";
    EXPECT_EQ(panel->sizeHint().height(), 30);
    std::unique_ptr<ClosablePanel> next(SettingsBaseView::make<ClosablePanel>());
    EXPECT_TRUE(next->isClosed()) << "the class shares the state it could not store";
    // Exactly one: the failed write is logged, while making the second panel from the unstored
    // state adds nothing.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("Corvane.ClosablePanel")) << log.errors().front();

    // The folder is empty, so remove deletes it and frees the path for a real file.
    std::filesystem::remove(file);
    panel->toggleOpenState();
    EXPECT_FALSE(panel->isClosed());
    EXPECT_FALSE(panel->containerStackView->isHidden());
    EXPECT_EQ(DefaultsStore(file).object("Corvane.ClosablePanel"), QVariant(true));
    // This panel was not toggled itself; its answer follows the class's state when asked.
    EXPECT_FALSE(next->isClosed()) << "read from the defaults again";
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(SettingsBaseViewTest, APopoverPanelHasNoTitleAndEditsItsOpenersSettings)
{
    // Declared before the opener, so it is destroyed after the panel bound to it.
    SettingsObject settings;
    std::unique_ptr<ClosablePanel> opener(SettingsBaseView::make<ClosablePanel>());
    opener->resize(252, opener->sizeHint().height());
    opener->setSettings(&settings);
    opener->show();
    // A plain pointer, because the popover takes the panel and destroys it with itself.
    ClosablePanel* shown = SettingsBaseView::make<ClosablePanel>();
    QPointer<WFPopover> popover = opener->showPopover(opener->disclosureButton, shown);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_FALSE(shown->hasTitle());
    EXPECT_FALSE(shown->hasSeparator());
    EXPECT_TRUE(shown->titleBackgroundView->isHidden());
    EXPECT_EQ(shown->settingsObject, &settings);

    testing::userSlide(*shown->padding->slider, 120);
    EXPECT_NEAR(settings.imageContentPadding(), 120, 0.05);
    EXPECT_NEAR(opener->padding->slider->doubleValue(), 120, 0.05) << "the opener shows the same value";

    // Clicking inside the popover's empty area folds nothing: not the popover's panel, which has
    // no title bar to fold to, nor the opener, whose class shares the open state.
    clickAt(shown, QPoint(2, 2));
    EXPECT_FALSE(shown->containerStackView->isHidden());
    EXPECT_FALSE(opener->isClosed());
    EXPECT_TRUE(opener->disclosureButton->isChecked());
    // SetUp removed the key, so its absence shows that no toggle was stored, not even one that was
    // undone.
    EXPECT_FALSE(DefaultsStore::standard().object("Corvane.ClosablePanel").has_value()) << "nothing stored";

    popover->close();
    // Deferred deletions are not handled by ordinary event processing at this loop level, so they
    // are sent explicitly; the QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popover) << "the popover and its panel go when it closes";
}

} // namespace
} // namespace corvane::testing

#include "SettingsBaseViewTests.moc"
