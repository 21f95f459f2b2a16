/*
 * Pins down the built-in image sizes: their count, order and values, how a size is found by name,
 * what makes two sizes equal and which of them have an export size. Several tests pick entries
 * from the one built-in list by zero-based index, so inserting or moving an entry shifts the
 * numbers used here. Lookup and equality are also tried on small hand-made trees, since the
 * built-in entries have no children.
 */
#include "Corvane/settings/ImageSize.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace corvane {
namespace {

const std::vector<ImageSize>& builtIns()
{
    return ImageSize::builtIns();
}

TEST(ImageSizeTests, BuiltInListHasItsEntriesInOrder)
{
    // Stops the test on a wrong count, because the sample loop and the checks on indexes 108 and
    // 109 below index the list directly.
    ASSERT_EQ(builtIns().size(), 110u);
    struct Entry {
        std::size_t number; // 1-based, as the size pop-up lists them
        const char16_t* name;
        const char16_t* value;
    };
    const Entry samples[] = {
        {1, u"Auto", u""},
        {2, u"16:9 aspect ratio", u"r=1.77"},
        {11, u"iPad Pro (6th gen 12.9\") (12.9\")", u"w=2048,h=2732"},
        {21, u"iPad Pro (1st gen 9.7\u201D) (9.7\")", u"w=1536,h=2048"},
        {71, u"iPhone 5C (4\")", u"w=640,h=1136"},
        {92, u"WXGA (1280x720)", u"w=1280,h=720"},
        {100, u"FHD (1920x1080)", u"w=1920,h=1080"},
        {108, u"4KUHD (3840x2160)", u"w=3840,h=2160"},
        {109, u"720p", u"w=1280,h=720"},
        {110, u"1080p", u"w=1920,h=1080"},
    };
    for (const Entry& entry : samples) {
        // Numbers count from 1 and the vector from 0: number 92 is index 91, which the export test
        // uses for WXGA.
        const ImageSize& size = builtIns()[entry.number - 1];
        EXPECT_EQ(size.name, QString::fromUtf16(entry.name)) << entry.number;
        EXPECT_EQ(size.value, QString::fromUtf16(entry.value)) << entry.number;
    }

    std::set<QString> names;
    std::set<QString> values;
    for (const ImageSize& size : builtIns()) {
        EXPECT_TRUE(size.builtIn) << size.name.toStdString();
        EXPECT_TRUE(size.children.empty()) << size.name.toStdString();
        names.insert(size.name);
        values.insert(size.value);
    }
    EXPECT_EQ(names.size(), 110u);
    // Names are unique but values are not: 110 entries share 49 values, so a value alone does not
    // tell which preset was picked.
    EXPECT_EQ(values.size(), 49u);

    EXPECT_EQ(ImageSize::automatic(), builtIns().front());
    EXPECT_EQ(ImageSize::hd720(), builtIns()[108]);
    EXPECT_EQ(ImageSize::hd1080(), builtIns()[109]);
}

TEST(ImageSizeTests, FindMatchesTheExactName)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"FHD (1920x1080)", "w=1920,h=1080"},
        {"Auto", ""},
        {"w=1920,h=1080", std::nullopt}, // a value is no name
        {"fhd (1920x1080)", std::nullopt},
        {" Auto", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, value] : cases) {
        const auto found = ImageSize::find(name, builtIns());
        // Both sides must agree on whether there is a result before *value is read below; an
        // expected nullopt has nothing to dereference.
        ASSERT_EQ(found.has_value(), value.has_value()) << name.toStdString();
        if (found) {
            EXPECT_EQ(found->name, name);
            EXPECT_EQ(found->value, *value);
        }
    }
}

// The settings show the first preset in list order whose value a stored record holds.
TEST(ImageSizeTests, FirstPresetOfARepeatedValueComesEarlyInTheList)
{
    const auto firstWithValue = [](const QString& value) {
        // Walks in list order and stops at the first hit: 1280x720 is held by entries 92 and 109,
        // so the name of 92 is returned.
        for (const ImageSize& size : builtIns())
            if (size.value == value) return size.name;
        return QString();
    };
    EXPECT_EQ(firstWithValue("w=1920,h=1080"), "Facebook Event Cover");
    EXPECT_EQ(firstWithValue("w=1280,h=720"), "WXGA (1280x720)");
}

TEST(ImageSizeTests, FindLooksIntoGroupsAndGoesOnAfterThem)
{
    const ImageSize leaf{"Square", "w=100,h=100", {}, false};
    const ImageSize deep{"Deep", "w=1,h=1", {}, false};
    // The group holds a leaf and a second group, so Deep lies two levels down, and the top-level
    // Square after the group competes with the leaf of the same name.
    const ImageSize group{"Custom", "", {leaf, ImageSize{"Nested", "", {deep}, false}}, false};
    const std::vector<ImageSize> presets{group, ImageSize{"Square", "w=2,h=2", {}, false}, ImageSize{"After", "r=2", {}, false}};

    EXPECT_EQ(ImageSize::find(u"Square", presets)->value, "w=100,h=100"); // the group's child comes first
    EXPECT_EQ(ImageSize::find(u"Deep", presets)->value, "w=1,h=1");
    EXPECT_EQ(ImageSize::find(u"After", presets)->value, "r=2");
    EXPECT_FALSE(ImageSize::find(u"Custom", presets)); // a group is not a choice
    EXPECT_FALSE(ImageSize::find(u"Nested", presets));
}

TEST(ImageSizeTests, EqualityTakesAllFourFields)
{
    const ImageSize base{"720p", "w=1280,h=720", {}, true};
    const std::vector<std::pair<ImageSize, bool>> cases{
        {{"720p", "w=1280,h=720", {}, true}, true},
        {{"720p", "w=1280,h=720", {}, false}, false},
        {{"720P", "w=1280,h=720", {}, true}, false},
        {{"720p", "w=1280,h=721", {}, true}, false},
        {{"720p", "w=1280,h=720", {ImageSize{}}, true}, false},
    };
    for (const auto& [other, equal] : cases) {
        EXPECT_EQ(base == other, equal) << other.name.toStdString();
        // Equal sizes must hash alike for unordered containers; unequal ones may collide, so their
        // hashes are not compared.
        if (equal) {
            EXPECT_EQ(base.hashValue(), other.hashValue());
        }
    }

    const ImageSize nested{"group", "", {ImageSize{"child", "r=2", {ImageSize{"grandchild", "", {}, false}}, false}}, false};
    ImageSize changed = nested;
    // Only the grandchild's flag differs, which a comparison that stopped at the direct children
    // would not see.
    changed.children[0].children[0].builtIn = true;
    EXPECT_EQ(nested, ImageSize(nested));
    EXPECT_NE(nested, changed);

    std::unordered_set<ImageSize> set(builtIns().begin(), builtIns().end());
    EXPECT_EQ(set.size(), 110u);
}

TEST(ImageSizeTests, ExportSizeOfTheMoviePresetsOnly)
{
    // A size counts only when it equals one of the two movie presets in full: the last case has
    // the name and value of 1080p but is not built in, so it gives 0x0.
    const std::vector<std::pair<ImageSize, QSize>> cases{
        {ImageSize::hd720(), {1280, 720}},
        {ImageSize::hd1080(), {1920, 1080}},
        {ImageSize::automatic(), {0, 0}},
        {builtIns()[91], {0, 0}},                           // WXGA (1280x720): the same value, another name
        {ImageSize{"720p", "w=1280,h=721", {}, true}, {0, 0}}, // the same name, another value
        {ImageSize{"1080p", "w=1920,h=1080", {}, false}, {0, 0}},
    };
    for (const auto& [size, expected] : cases) EXPECT_EQ(size.exportSize(), expected) << size.name.toStdString();
}

} // namespace
} // namespace corvane
