/*
 * Checks tips that a user can silence for good, and the plain modal alerts beside them. What was
 * silenced is one value in the standard defaults store, which outlives a test, so the fixture
 * clears it before and after. A modal box blocks the call that shows it, so an AlertAnswer has to
 * exist before runModal or showModalAlert is called: its timer then fires inside the box's event
 * loop, records what is shown and presses a button. The tests compare that record, the returned
 * response and what the store holds afterwards.
 */
#include "Corvane/services/ModalAlert.h"
#include "Corvane/services/TipsAlert.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace corvane {
namespace {

// A translation of a few of the application's texts, to tell translated titles from others.
class FrenchTexts : public QTranslator {
public:
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        // Looked up by source text alone; the context and the plural count play no part.
        const QString text = source;
        if (text == "OK") return "D'accord";
        if (text == "Later") return "Plus tard";
        if (text == "Do not present again") return "Ne plus afficher";
        // A null string tells Qt that there is no translation here, so a text such as "Select a
        // part of the screen" is shown as it was written.
        return {};
    }
};

// What the box showed, copied out because the box belongs to the call under test and may be gone
// when the checks run.
struct Answered {
    QStringList buttons;
    QString checkBox;
    QString text;
};

// Answers the next modal message box from its own event loop: ticks the box's check box when
// asked, then presses the button with the title.
class AlertAnswer {
public:
    AlertAnswer(QString title, bool tick) : button_(std::move(title)), tick_(tick)
    {
        // The timer starts at construction but can fire only once an event loop runs, which here
        // is the box's own. The lambda holds this, so the object has to stay in place while the
        // timer is active.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No message box is up yet: the timer goes on and looks again 10 ms later.
            if (!box) return;
            // Stopped before anything is pressed, so one AlertAnswer answers one box.
            timer_.stop();
            Answered seen;
            for (auto* button : box->buttons()) seen.buttons << button->text();
            // Stays empty for a box without a check box, which is how the plain alert's test tells
            // the difference.
            seen.checkBox = box->checkBox() ? box->checkBox()->text() : QString();
            seen.text = box->text();
            answered_ = seen;
            // Ticked before the press, because the press ends the box and its state is read from
            // then on.
            if (tick_ && box->checkBox()) box->checkBox()->setChecked(true);
            // The title is compared with the text as shown, so under FrenchTexts a translated
            // button is found by "Plus tard" and not by "Later".
            for (auto* button : box->buttons())
                if (button->text() == button_) button->click();
        });
        timer_.start(10);
    }
    // Empty as long as no message box has come up, which proves that a silenced tip shows nothing.
    const std::optional<Answered>& answered() const { return answered_; }

private:
    QString button_;
    bool tick_;
    QTimer timer_;
    std::optional<Answered> answered_;
};

class TipsAlertTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(defaults().removeObject(TipsAlert::defaultsKey));
    }
    void TearDown() override { defaults().removeObject(TipsAlert::defaultsKey); }

    static DefaultsStore& defaults() { return DefaultsStore::standard(); }
    static void remember(const QVariantMap& memory) { ASSERT_TRUE(defaults().setObject(TipsAlert::defaultsKey, memory)); }
};

TEST_F(TipsAlertTest, MemoryDecidesWhichTipsArePresented)
{
    // An empty memory means that the key is removed; the two flags are the expected answers for
    // the two tips asked about.
    struct Case {
        const char* name;
        std::optional<QVariant> memory;
        bool picker, permissions;
    };
    // One entry that is not a bool spoils the whole map: with SelectionManagerTips false beside
    // the text "NO", even the silenced tip is presented again. A list in place of the map likewise
    // counts as no memory.
    const Case cases[] = {
        {"no memory", std::nullopt, true, true},
        {"one tip silenced", QVariantMap{{"SelectionManagerTips", false}}, false, true},
        {"one tip kept", QVariantMap{{"SelectionManagerTips", true}}, true, true},
        {"a value that is not a bool", QVariantMap{{"SelectionManagerTips", false}, {"PermissionManager", "NO"}}, true, true},
        {"a memory that is not a map", QVariant(QStringList{"SelectionManagerTips"}), true, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.memory) ASSERT_TRUE(defaults().setObject(TipsAlert::defaultsKey, *testCase.memory));
        else ASSERT_TRUE(defaults().removeObject(TipsAlert::defaultsKey));
        EXPECT_EQ(TipsAlert::shouldPresent("SelectionManagerTips"), testCase.picker);
        EXPECT_EQ(TipsAlert::shouldPresent("PermissionManager"), testCase.permissions);
    }
}

TEST_F(TipsAlertTest, SilencingAddsToTheMemoryOrReplacesOneOfTheWrongShape)
{
    // A well-formed memory is kept, and the newly silenced tip joins the one already there.
    remember({{"PermissionManager", false}});
    TipsAlert::doNotPresentAgain("SelectionManagerTips");
    EXPECT_EQ(defaults().dictionary(TipsAlert::defaultsKey),
              (QVariantMap{{"PermissionManager", false}, {"SelectionManagerTips", false}}));

    // The 3 is not a bool, so the map counts as no memory. PermissionManager is presented despite
    // its false, and the next silencing writes a fresh map with one entry instead of adding to
    // this one.
    remember({{"PermissionManager", false}, {"Other", 3}});
    EXPECT_TRUE(TipsAlert::shouldPresent("PermissionManager"));
    TipsAlert::doNotPresentAgain("SelectionManagerTips");
    EXPECT_EQ(defaults().dictionary(TipsAlert::defaultsKey), (QVariantMap{{"SelectionManagerTips", false}}));
    EXPECT_TRUE(TipsAlert::shouldPresent("PermissionManager"));
    EXPECT_FALSE(TipsAlert::shouldPresent("SelectionManagerTips"));
}

TEST_F(TipsAlertTest, TickingTheBoxSilencesTheTipWhicheverButtonIsPressed)
{
    // The default answer is the first button while the test presses the second, so a returned
    // default cannot be mistaken for a press.
    const TipsAlert::Tip tip{"SelectionManagerTips", "Select a part of the screen", "Press Escape to stop.",
                             {"OK", "Later"}, ModalResponse::firstButton};
    FrenchTexts french;
    QCoreApplication::installTranslator(&french);
    {
        AlertAnswer answer("Plus tard", false);
        EXPECT_EQ(TipsAlert::runModal(tip), ModalResponse::secondButton);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(answer.answered()->buttons, (QStringList{"D'accord", "Plus tard"}));
        EXPECT_EQ(answer.answered()->checkBox, "Ne plus afficher");
        EXPECT_EQ(answer.answered()->text, "Select a part of the screen");
        // Pressing a button without the tick leaves the tip unsilenced, so the next block can show
        // it again.
        EXPECT_TRUE(TipsAlert::shouldPresent(tip.identifier));
    }
    {
        AlertAnswer answer("Plus tard", true);
        EXPECT_EQ(TipsAlert::runModal(tip), ModalResponse::secondButton);
        EXPECT_FALSE(TipsAlert::shouldPresent(tip.identifier));
    }
    {
        // Silenced: the default answer comes back and nothing is shown.
        AlertAnswer answer("Plus tard", false);
        EXPECT_EQ(TipsAlert::runModal(tip), ModalResponse::firstButton);
        EXPECT_FALSE(answer.answered());
    }
    {
        // Without titles the tip has one translated "OK".
        AlertAnswer answer("D'accord", false);
        EXPECT_EQ(TipsAlert::runModal({"Another", "Message", "Informative", {}, 1001}), ModalResponse::firstButton);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(answer.answered()->buttons, QStringList{"D'accord"});
    }
    QCoreApplication::removeTranslator(&french);
}

TEST_F(TipsAlertTest, PlainAlertsShowTheirTitlesUntranslated)
{
    FrenchTexts french;
    QCoreApplication::installTranslator(&french);
    // The untranslated title is sought although the translator knows "Later": the alert has to
    // show its titles as given for this button to be found.
    AlertAnswer answer("Later", false);
    EXPECT_EQ(showModalAlert(AlertStyle::warning, "Delete this document ?", "", {"OK", "Later"}),
              ModalResponse::secondButton);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(answer.answered()->buttons, (QStringList{"OK", "Later"}));
    EXPECT_TRUE(answer.answered()->checkBox.isEmpty());
    QCoreApplication::removeTranslator(&french);
}

} // namespace
} // namespace corvane
