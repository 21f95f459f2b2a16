/*
 * Tests StatusItem against a fake platform item, and in the last tests without the fake.
 * FakeStatusArea supplies the factory, and each fake it makes writes what it is told into a record
 * that the area shares, so a test can still read it once the fake is gone. The tests set
 * properties, call show, hide or remove, and compare the records; an empty list means that no
 * platform item was made. Together they pin when a platform item comes into being, which
 * properties are sent again on an update, and what a second show restores.
 */
#include "commons/status/StatusItem.h"
#include "commons/status/SystemTrayStatusItem.h"

#include "CommonsTestSupport.h"

#include <QAction>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wren {
namespace {

// What the fake platform item was told, kept beyond the item's life.
struct FakeItemRecord {
    QString title;
    std::shared_ptr<QIcon> image;
    std::function<void()> action;
    bool visible = false;
    // Starts at -1, which is none of the values the tests expect (0, 2, 4 and 6), so a behaviour
    // that was never sent cannot pass for 0.
    int behavior = -1;
    bool removed = false;
    bool destroyed = false;
    // The counters tell a repeated set of an equal value from no set at all, which the stored
    // values cannot show.
    int titleSets = 0;
    int imageSets = 0;
    int actionSets = 0;
    int behaviorSets = 0;
};

class FakeStatusItem final : public PlatformStatusItem {
public:
    explicit FakeStatusItem(std::shared_ptr<FakeItemRecord> record) : record_(std::move(record)) {}
    // Kept apart from remove(), so a test can check both that the item was told to go and that its
    // owner released it.
    ~FakeStatusItem() override { record_->destroyed = true; }

    QString title() const override { return record_->title; }
    void setTitle(const QString& title) override
    {
        record_->title = title;
        ++record_->titleSets;
    }
    std::shared_ptr<QIcon> image() const override { return record_->image; }
    void setImage(std::shared_ptr<QIcon> image) override
    {
        record_->image = std::move(image);
        ++record_->imageSets;
    }
    void setAction(std::function<void()> action) override
    {
        record_->action = std::move(action);
        ++record_->actionSets;
    }
    void setVisible(bool visible) override { record_->visible = visible; }
    void setBehavior(int behavior) override
    {
        record_->behavior = behavior;
        ++record_->behaviorSets;
    }
    void remove() override { record_->removed = true; }

private:
    std::shared_ptr<FakeItemRecord> record_;
};

// Hands out fake items and keeps the record of every one it made.
struct FakeStatusArea {
    std::vector<std::shared_ptr<FakeItemRecord>> items;

    PlatformStatusItemFactory factory()
    {
        // The lambda keeps a pointer to this area, so the area must stay where it is for as long
        // as the factory may be called. The record is pushed first, so items.back() belongs to the
        // fake being returned.
        return [this] {
            items.push_back(std::make_shared<FakeItemRecord>());
            return std::make_unique<FakeStatusItem>(items.back());
        };
    }
};

std::shared_ptr<QIcon> stopImage()
{
    // A QPixmap needs a QGuiApplication to exist, so call this from inside a test and not from a
    // static initializer. Each call makes a new icon object, so two results never compare equal as
    // pointers.
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::black);
    return std::make_shared<QIcon>(pixmap);
}

class StatusItemTest : public ::testing::Test {
protected:
    // Must stay above item: members are destroyed in reverse order, so the area that the factory
    // points to outlives the item.
    FakeStatusArea area;
    StatusItem item{area.factory()};
};

TEST_F(StatusItemTest, PropertiesAreOnlyStoredUntilTheFirstShowAppliesThemAll)
{
    const auto image = stopImage();
    QAction target;
    item.setTitle(QString("Stop"));
    item.setImage(image);
    item.setTarget(&target);
    item.setAction(QByteArray("trigger"));
    item.setQuitApplicationOnRemove(true);
    item.setRemoveAllowed(true);
    EXPECT_TRUE(area.items.empty());
    EXPECT_EQ(item.platformItem(), nullptr);

    item.show();
    ASSERT_EQ(area.items.size(), 1u);
    const auto& shown = *area.items[0];
    EXPECT_EQ(shown.title, "Stop");
    EXPECT_EQ(shown.image, image);
    EXPECT_TRUE(shown.action);
    // 6 is 2 for the allowed removal plus 4 for quitting on removal.
    EXPECT_EQ(shown.behavior, 6);
    EXPECT_TRUE(shown.visible);
    // Counts of 1 show that the setters before show() left nothing queued: each property is sent
    // once, with its final value.
    EXPECT_EQ(shown.titleSets, 1);
    EXPECT_EQ(shown.imageSets, 1);
    EXPECT_EQ(shown.actionSets, 1);
    EXPECT_EQ(shown.behaviorSets, 1);
}

TEST_F(StatusItemTest, HideAndRemoveOnAnItemNeverShownDoNothing)
{
    item.hide();
    item.remove();
    EXPECT_TRUE(area.items.empty());
    EXPECT_EQ(item.platformItem(), nullptr);
}

TEST_F(StatusItemTest, HideKeepsThePlatformItem)
{
    item.show();
    item.hide();
    ASSERT_EQ(area.items.size(), 1u);
    EXPECT_FALSE(area.items[0]->visible);
    EXPECT_NE(item.platformItem(), nullptr);
    // The second show reuses the hidden item, so the area still holds one record.
    item.show();
    EXPECT_EQ(area.items.size(), 1u);
    EXPECT_TRUE(area.items[0]->visible);
}

TEST_F(StatusItemTest, ChangesReachTheShownItem)
{
    item.show();
    QAction target;
    item.setTitle(QString("Recording"));
    item.setTarget(&target);
    const auto& shown = *area.items[0];
    EXPECT_EQ(shown.title, "Recording");
    // The three are one from show, one from setTitle and one from setTarget.
    EXPECT_EQ(shown.actionSets, 3); // target and action are set on every update, unconditionally
}

TEST_F(StatusItemTest, ImageIsSetOnlyWhenItIsAnotherObject)
{
    item.show();
    const auto image = stopImage();
    item.setImage(image);
    item.setImage(image);
    const auto& shown = *area.items[0];
    // The one set is the first setImage: show had no image and sent none, and the same pointer is
    // not sent twice.
    EXPECT_EQ(shown.imageSets, 1);

    // The copy has the same picture but another address, so this shows that pointers are compared
    // and not pixels.
    const auto lookalike = std::make_shared<QIcon>(*image);
    item.setImage(lookalike);
    EXPECT_EQ(shown.imageSets, 2);
    EXPECT_EQ(shown.image, lookalike);
    item.setImage(nullptr);
    EXPECT_EQ(shown.imageSets, 3);
    EXPECT_EQ(shown.image, nullptr);
}

TEST_F(StatusItemTest, AnAbsentTitleIsSetAgainOnEveryUpdateAPresentOneOnlyWhenItChanges)
{
    item.show();
    const auto& shown = *area.items[0];
    EXPECT_EQ(shown.titleSets, 1);
    item.setRemoveAllowed(true);
    EXPECT_EQ(shown.titleSets, 2);
    // QString treats a null string as equal to an empty one, so this holds whichever of the two
    // was sent.
    EXPECT_EQ(shown.title, "");

    item.setTitle(QString("Stop"));
    EXPECT_EQ(shown.titleSets, 3);
    item.setRemoveAllowed(false);
    EXPECT_EQ(shown.titleSets, 3);
}

TEST_F(StatusItemTest, BehaviourFollowsTheTwoFlags)
{
    item.show();
    const struct {
        bool removeAllowed;
        bool quitOnRemove;
        int behavior;
    } cases[] = {{false, false, 0}, {true, false, 2}, {false, true, 4}, {true, true, 6}};
    for (const auto& c : cases) {
        item.setRemoveAllowed(c.removeAllowed);
        item.setQuitApplicationOnRemove(c.quitOnRemove);
        EXPECT_EQ(area.items[0]->behavior, c.behavior) << c.removeAllowed << c.quitOnRemove;
    }
}

// The caller's own icon object is changed, and already by setImage, without a show. An icon shared
// with other code becomes a mask there too.
TEST_F(StatusItemTest, AnImageHandedInBecomesAMaskImage)
{
    const auto image = stopImage();
    ASSERT_FALSE(image->isMask());
    item.setImage(image);
    EXPECT_TRUE(image->isMask());
}

// The properties live in StatusItem and not in the platform item, so remove() loses none of them
// and the next show can fill a new platform item.
TEST_F(StatusItemTest, ShowAfterRemoveCreatesASecondItemAndAppliesEverythingAgain)
{
    const auto image = stopImage();
    item.setTitle(QString("Stop"));
    item.setImage(image);
    item.setQuitApplicationOnRemove(true);
    item.show();
    item.remove();
    ASSERT_EQ(area.items.size(), 1u);
    EXPECT_TRUE(area.items[0]->removed);
    EXPECT_TRUE(area.items[0]->destroyed);
    EXPECT_EQ(item.platformItem(), nullptr);

    item.show();
    ASSERT_EQ(area.items.size(), 2u);
    const auto& second = *area.items[1];
    EXPECT_EQ(second.title, "Stop");
    EXPECT_EQ(second.image, image);
    EXPECT_EQ(second.behavior, 4);
    EXPECT_TRUE(second.visible);
    EXPECT_FALSE(second.removed);
}

TEST(StatusItemLifetimeTest, DestroyingRemovesTheHeldItem)
{
    FakeStatusArea area;
    {
        // The inner scope ends the item's life while the area still exists, so the record can be
        // read afterwards.
        StatusItem item(area.factory());
        item.show();
    }
    ASSERT_EQ(area.items.size(), 1u);
    EXPECT_TRUE(area.items[0]->removed);
    EXPECT_TRUE(area.items[0]->destroyed);
}

TEST_F(StatusItemTest, ActivationInvokesTheActionOnTheTarget)
{
    // Held by a unique_ptr so that the target can be destroyed in the middle of the test.
    auto target = std::make_unique<QAction>();
    int triggered = 0;
    QObject::connect(target.get(), &QAction::triggered, [&] { ++triggered; });
    item.setTarget(target.get());
    item.setAction(QByteArray("trigger"));
    item.show();
    // Only the function is copied out; it has to cope by itself with a target that has gone since.
    const auto action = area.items[0]->action;
    ASSERT_TRUE(action);
    action();
    EXPECT_EQ(triggered, 1);

    // The item does not keep the target alive; a destroyed one is skipped.
    target.reset();
    action();
    EXPECT_EQ(item.target(), nullptr);
}

// Each half is tried alone, first a name without a target, then a target without a name. Both must
// send an empty std::function, not one that does nothing when called.
TEST_F(StatusItemTest, NoTargetOrNoActionGivesNoCall)
{
    QAction target;
    item.show();
    item.setAction(QByteArray("trigger"));
    EXPECT_FALSE(area.items[0]->action);
    item.setAction(std::nullopt);
    item.setTarget(&target);
    EXPECT_FALSE(area.items[0]->action);
}

TEST_F(StatusItemTest, AnActionTheTargetDoesNotHaveIsLogged)
{
    const test::LogCapture log;
    QAction target;
    item.setTarget(&target);
    item.setAction(QByteArray("stopRecord"));
    item.show();
    // The function is set even though the target has no such method; an empty one would throw
    // std::bad_function_call here. The failed lookup shows up as a log entry instead.
    area.items[0]->action();

    ASSERT_EQ(log.count(), 1u);
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u); // the one entry is an error
    EXPECT_NE(errors[0].find("stopRecord"), std::string::npos);
}

TEST(SystemTrayStatusItemTest, ShowsHidesAndRemovesWithoutADesktop)
{
    StatusItem item;
    item.setTitle(QString("Stop"));
    item.setImage(stopImage());
    item.show();
    ASSERT_NE(item.platformItem(), nullptr);
    EXPECT_EQ(item.platformItem()->title(), "Stop");
    item.hide();
    item.remove();
    EXPECT_EQ(item.platformItem(), nullptr);
    item.show();
    // Compares pointers: after a remove, the new platform item holds the very icon object that
    // StatusItem kept.
    EXPECT_EQ(item.platformItem()->image(), item.image());
}

// A tray icon shows no text: the title is its tool tip, and without a title the item's tool tip.
TEST(SystemTrayStatusItemTest, TheToolTipIsTheTitleElseTheItemsOwn)
{
    StatusItem item(&SystemTrayStatusItem::make);
    item.setToolTip("Stop Recording");
    item.show();
    // The pointer is borrowed from item and is valid only while that platform item is held, so
    // nothing below may call remove(). The cast gives null if the factory made another class.
    const auto* tray = dynamic_cast<const SystemTrayStatusItem*>(item.platformItem());
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->shownToolTip(), "Stop Recording") << "no title";
    item.setTitle(QString("Recording"));
    EXPECT_EQ(tray->shownToolTip(), "Recording");
    item.setTitle(std::nullopt);
    EXPECT_EQ(tray->shownToolTip(), "Stop Recording");
}

} // namespace
} // namespace wren
