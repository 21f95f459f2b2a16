/*
 * Checks the gradient value type and the object that wraps it. Values are converted to
 * GradientAttributes and back, looked up by type name or number, compared and hashed. Colours and
 * offsets are two separate lists whose order counts, in conversion as in equality. The wrapper
 * adds identity: it compares by value through isEqual(), but a variant carries the same shared
 * object.
 */
#include "Corvane/settings/GradientSettings.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

namespace corvane {
namespace {

constexpr RgbaColor red{1, 0, 0, 1};
constexpr RgbaColor green{0, 1, 0, 1};
// The only sample colour with partial alpha, so a conversion that dropped alpha would be noticed.
constexpr RgbaColor halfBlue{0, 0, 1, 0.5};

TEST(GradientSettingsTests, DefaultConvertsToDefaultAttributesAndBack)
{
    const GradientAttributes attributes = GradientSettings().gradientAttributes();
    EXPECT_FALSE(attributes.presetName.has_value());
    EXPECT_EQ(attributes.type, GradientAttributes::GradientType::axial);
    EXPECT_EQ(attributes.angle, 0u);
    EXPECT_TRUE(attributes.colors.empty());
    EXPECT_TRUE(attributes.offsets.empty());
    // Default settings survive the round trip unchanged, which also shows that absent colours and
    // offsets stay absent.
    EXPECT_EQ(GradientSettings(attributes), GradientSettings());
}

// The two lists are independent: neither conversion pads, trims or reorders them.
TEST(GradientSettingsTests, UnevenStopListsSurviveBothConversionsInOrder)
{
    GradientAttributes attributes;
    attributes.presetName = "Sunrise";
    attributes.type = GradientAttributes::GradientType::conic;
    attributes.angle = 275;
    // Three colours against two offsets, with the offsets running downwards, so padding, trimming
    // or sorting would each change the result.
    attributes.colors = {Color(halfBlue), Color(red), Color(green)};
    attributes.offsets = {0.8, 0.1};

    const GradientSettings settings(attributes);
    EXPECT_EQ(settings.type, GradientSettings::GradientType::conic);
    EXPECT_EQ(settings.angle, 275u);
    EXPECT_EQ(settings.colors, (std::vector{halfBlue, red, green}));
    EXPECT_EQ(settings.offsets, (std::vector{0.8, 0.1}));

    const GradientAttributes back = settings.gradientAttributes();
    EXPECT_FALSE(back.presetName.has_value()); // the preset name is not kept
    EXPECT_EQ(back.type, GradientAttributes::GradientType::conic);
    EXPECT_EQ(back.angle, 275u);
    ASSERT_EQ(back.colors.size(), 3u);
    EXPECT_EQ(back.colors[0].rgba, halfBlue);
    EXPECT_EQ(back.colors[2].rgba, green);
    EXPECT_EQ(back.offsets, (std::vector{0.8, 0.1}));
}

TEST(GradientSettingsTests, TypesMapOneToOneByName)
{
    using Type = GradientSettings::GradientType;
    for (const auto& [settingsType, attributesType] : {std::pair{Type::axial, GradientAttributes::GradientType::axial},
                                                      std::pair{Type::radial, GradientAttributes::GradientType::radial},
                                                      std::pair{Type::conic, GradientAttributes::GradientType::conic}}) {
        GradientSettings settings;
        settings.type = settingsType;
        EXPECT_EQ(settings.gradientAttributes().type, attributesType);
        // Converts each type there and back, so a mapping that is wrong in one direction only is
        // caught as well.
        EXPECT_EQ(GradientSettings(settings.gradientAttributes()).type, settingsType);
    }
}

TEST(GradientSettingsTests, TypeFromNameIsExact)
{
    using Type = GradientSettings::GradientType;
    // The name is compared as it stands: case counts, and spaces at either end are not trimmed.
    const std::vector<std::pair<QString, std::optional<Type>>> cases{
        {"axial", Type::axial}, {"radial", Type::radial}, {"conic", Type::conic},
        {"Radial", std::nullopt}, {" radial", std::nullopt}, {"radial ", std::nullopt},
        {"linear", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(GradientSettings::gradientType(name), expected) << name.toStdString();

    // The overload for numbers takes the enumerator's own value. Conic is 2, and the numbers on
    // both sides of the range, 3 and -1, give no value instead of an invalid type.
    EXPECT_EQ(GradientSettings::gradientType(2), Type::conic);
    EXPECT_EQ(GradientSettings::gradientType(3), std::nullopt);
    EXPECT_EQ(GradientSettings::gradientType(-1), std::nullopt);
}

TEST(GradientSettingsTests, EqualityComparesEveryFieldInOrder)
{
    const GradientSettings base(GradientSettings::GradientType::radial, 90, {red, green}, {0, 1});
    struct Case {
        const char* change;
        GradientSettings other;
        bool equal;
    };
    // Each unequal row changes one thing about the base, apart from the reordered one. That row
    // moves colours and offsets together, so each colour keeps its offset, and it is still unequal
    // because the lists are compared position by position.
    const std::vector<Case> cases{
        {"same values", {GradientSettings::GradientType::radial, 90, {red, green}, {0, 1}}, true},
        {"offset -0 for 0", {GradientSettings::GradientType::radial, 90, {red, green}, {-0.0, 1}}, true},
        {"stops reordered", {GradientSettings::GradientType::radial, 90, {green, red}, {1, 0}}, false},
        {"type", {GradientSettings::GradientType::conic, 90, {red, green}, {0, 1}}, false},
        {"angle", {GradientSettings::GradientType::radial, 91, {red, green}, {0, 1}}, false},
        {"one colour fewer", {GradientSettings::GradientType::radial, 90, {red}, {0, 1}}, false},
        {"one offset more", {GradientSettings::GradientType::radial, 90, {red, green}, {0, 1, 1}}, false},
        {"colour alpha", {GradientSettings::GradientType::radial, 90, {red, RgbaColor{0, 1, 0, 0.99}}, {0, 1}}, false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(base == item.other, item.equal) << item.change;
        // Equal values must have equal hashes, but unequal ones may collide, so the hash is
        // compared only for the equal rows. The -0 row is the hard one: 0.0 and -0.0 compare equal
        // although their bits differ, so hashing the raw bits would break the rule.
        if (item.equal) {
            EXPECT_EQ(base.hashValue(), item.other.hashValue()) << item.change;
        }
    }
}

TEST(GradientSettingsTests, NaNOffsetEqualsNothingNotEvenItself)
{
    // NaN is unequal to itself, so the comparison must look at the offsets even when both sides
    // are the same object; a shortcut on equal addresses would return true. It also means that
    // such a value cannot be found again in a hash set.
    const GradientSettings settings(GradientSettings::GradientType::axial, 0, {red}, {std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(settings == settings);
}

TEST(GradientSettingsTests, ValuesWorkAsHashKeys)
{
    std::unordered_set<GradientSettings> seen;
    seen.insert(GradientSettings(GradientSettings::GradientType::axial, 0, {red}, {0.0}));
    // The lookup succeeds only if hash and equality agree that -0.0 and 0.0 are the same offset.
    EXPECT_TRUE(seen.contains(GradientSettings(GradientSettings::GradientType::axial, 0, {red}, {-0.0})));
    EXPECT_FALSE(seen.contains(GradientSettings(GradientSettings::GradientType::axial, 0, {red}, {0.5})));
}

TEST(GradientSettingsObjectTests, EqualityHashAndCopy)
{
    const GradientSettings settings(GradientSettings::GradientType::radial, 45, {red, halfBlue}, {0.2, 0.9});
    const GradientSettingsObject object(settings);
    const GradientSettingsObject twin(settings);
    // Two objects made from the same settings are equal by value and share a hash, although their
    // addresses differ.
    EXPECT_TRUE(object.isEqual(&twin));
    EXPECT_EQ(object.hash(), twin.hash());
    // Null is a valid argument and equals no object, so callers need not check for it first.
    EXPECT_FALSE(object.isEqual(nullptr));
    const GradientSettingsObject empty;
    EXPECT_FALSE(object.isEqual(&empty));

    const auto copy = object.copy();
    // A copy is a new object with equal settings.
    EXPECT_NE(copy.get(), &object);
    EXPECT_TRUE(copy->isEqual(&object));
    copy->settings.angle = 10; // the copy owns its value
    EXPECT_EQ(object.settings.angle, 45u);

    EXPECT_EQ(GradientSettingsObject().settings, GradientSettings());
}

TEST(GradientSettingsObjectTests, TravelsInAVariant)
{
    const auto object = std::make_shared<GradientSettingsObject>(GradientSettings(GradientSettings::GradientType::conic, 1, {}, {}));
    const QVariant variant = QVariant::fromValue(object);
    // Shared pointers compare by address, so the variant must return this very object and not a
    // copy with equal settings.
    EXPECT_EQ(variant.value<std::shared_ptr<GradientSettingsObject>>(), object);
}

} // namespace
} // namespace corvane
