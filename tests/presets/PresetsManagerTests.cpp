/*
 * Tests how presets compare, sort and hash, how the manager turns the listed settings files into
 * presets, and that the built-in gradients decode. Ordering goes by name alone while equality
 * takes every field, so two presets can be unordered and still differ. The manager test follows a
 * save through two notifications: the settings list changes first, and the presets' own change is
 * posted after it, on the main thread.
 */
#include "Corvane/presets/GradientManager.h"
#include "Corvane/presets/Preset.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/services/NotificationNames.h"
#include "tests/presets/PresetsTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Keeps absent names as nullopt, so a result can tell them from empty ones.
std::vector<std::optional<std::string>> namesOf(const std::vector<Preset>& presets)
{
    std::vector<std::optional<std::string>> names;
    for (const Preset& preset : presets) names.push_back(preset.name);
    return names;
}

TEST(PresetTest, PresetsAreOrderedByTheCodePointsOfTheirComposedNames)
{
    // An absent name counts as the empty one; upper case comes before lower case.
    std::vector<Preset> presets = {{"1", "b", false}, {"2", "A", false}, {"3", "a", false}, {"4", std::nullopt, false}};
    std::ranges::stable_sort(presets, std::less<Preset>());
    EXPECT_EQ(namesOf(presets), (std::vector<std::optional<std::string>>{std::nullopt, "A", "a", "b"}));

    struct Case {
        const char* what;
        const char* left;
        const char* right;
        bool less, greater;
    };
    // In UTF-16 the emoji begins with the surrogate 0xD83D, which is below 0xFF5E, so comparing
    // units would reverse the second case. In the first, e followed by U+0301 composes to U+00E9.
    for (const Case& c : {Case{"composed and decomposed é are the same name", "\u00e9", "e\u0301", false, false},
                          Case{"by code point, not by UTF-16 unit", "\uff5e", "\U0001F600", true, false},
                          Case{"not by locale: Z before a", "Z", "a", true, false},
                          Case{"equal names", "same", "same", false, false}}) {
        SCOPED_TRACE(c.what);
        // The ids and built-in flags differ on purpose: if either took part in the ordering, the
        // equal-name cases would fail.
        const Preset left{"l", std::string(c.left), false}, right{"r", std::string(c.right), true};
        EXPECT_EQ(left < right, c.less);
        EXPECT_EQ(left > right, c.greater);
        // With equal names both <= and >= hold, although the two presets are not equal by ==.
        EXPECT_EQ(left <= right, !c.greater);
        EXPECT_EQ(left >= right, !c.less);
    }
}

TEST(PresetTest, EqualityTakesEveryFieldAndEqualPresetsHashAlike)
{
    const Preset preset{"id", "Name", false};
    struct Case {
        const char* what;
        Preset other;
        bool equal;
    };
    for (const Case& c : {Case{"same fields", {"id", "Name", false}, true}, Case{"other id", {"id2", "Name", false}, false},
                          Case{"absent name", {"id", std::nullopt, false}, false},
                          Case{"empty name", {"id", "", false}, false}, Case{"built in", {"id", "Name", true}, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(preset == c.other, c.equal);
        // Hashes are compared only for equal presets; unequal ones are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(std::hash<Preset>()(preset), std::hash<Preset>()(c.other));
        }
    }
    // Equal names but not the same preset: unordered, so a stable sort keeps them as they came.
    std::vector<Preset> twins = {{"second", "Twin", false}, {"first", "Twin", false}};
    EXPECT_FALSE(twins[0] < twins[1] || twins[1] < twins[0]) << "the ids do not order them";
    std::ranges::stable_sort(twins, std::less<Preset>());
    EXPECT_EQ(twins[0].id, "second");
}

class PresetsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::settleListings(); }

    // Emptied while the fixture is built, so a settings manager made in the test body finds no
    // user presets in it.
    std::filesystem::path folder = testing::emptyPresetsFolder();
    testing::PostedNotifications listChanges{std::string(NotificationName::snapshotSettingsListHasChanged)};
    testing::PostedNotifications presetChanges{std::string(NotificationName::presetsHasChanged)};
};

TEST_F(PresetsManagerTest, TheListsBecomePresetsAndEachListChangeIsAnnouncedOneTurnLater)
{
    SnapshotSettingsManager snapshotSettings;
    const PresetsManager presets(snapshotSettings);
    // The built-in preset is there at once, whereas user presets need a finished listing.
    EXPECT_EQ(presets.builtInPresets(), (std::vector<Preset>{{"default", "default", true}}));
    EXPECT_TRUE(presets.userPresets().empty()) << "before the first listing ends";

    // When the list has changed, the presets' news is still to come.
    std::vector<std::size_t> presetChangesAtListChange;
    NotificationsObserver order;
    // Notes, at each change of the settings list, how many preset changes have been posted by
    // then.
    order.observe(std::string(NotificationName::snapshotSettingsListHasChanged),
                  [&](const wren::Notification&) { presetChangesAtListChange.push_back(presetChanges.count()); });

    // Lets the first listing end before saving, so the save brings a second list change of its
    // own.
    ASSERT_TRUE(listChanges.waitForMoreThan(0));
    ASSERT_TRUE(snapshotSettings.saveUserSnapshotSettings(SnapshotSettings::makeBuiltInDefault(), "Mine"));
    ASSERT_TRUE(testing::waitFor([&] { return presetChanges.count() == 2; }));
    // Reaching 2 does not rule out a third notification on its way; settling first lets the exact
    // counts below catch one.
    testing::settleListings();

    EXPECT_EQ(listChanges.count(), 2u);
    EXPECT_EQ(presetChanges.count(), 2u);
    // The first list change sees 0 preset changes and the second sees 1, so each preset change
    // came after its own list change and before the next.
    EXPECT_EQ(presetChangesAtListChange, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(presetChanges.onMainThread, (std::vector<bool>{true, true}));
    // The id of a user preset is derived from its name through presetId.
    EXPECT_EQ(presets.userPresets(), (std::vector<Preset>{{SnapshotSettingsManager::presetId("Mine"), "Mine", false}}));
}

TEST(GradientManagerTest, EveryBuiltInGradientDecodesAndAnUnknownNameGivesNone)
{
    const auto names = GradientManager::shared().gradientNames();
    // An empty list would let the loop below pass without decoding anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(GradientManager::shared().gradient(name)) << name;
    }
    EXPECT_FALSE(GradientManager::shared().gradient("No such gradient"));
}

} // namespace
} // namespace corvane
