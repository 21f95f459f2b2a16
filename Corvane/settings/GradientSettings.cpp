/*
 * Translates a gradient between the core's attributes and the editor's value, and gives that value
 * equality and a hash that agree with each other. Types are mapped case by case, colours go
 * through their RgbaColor part, and angle and offsets are copied as they are, with no range check.
 * The object wrapper hands copying and comparison on to the value it holds.
 */
#include "Corvane/settings/GradientSettings.h"

#include "commons/collections/HashCombine.h"

#include <algorithm>
#include <functional>

namespace corvane {

namespace {

// Maps case by case instead of casting the number, so the two enumerations need not share raw
// values. A value outside the three cases becomes axial. A new gradient type needs a line here and
// in attributesType(), or it would turn into axial on the way.
GradientSettings::GradientType settingsType(GradientAttributes::GradientType type)
{
    switch (type) {
    case GradientAttributes::GradientType::axial: return GradientSettings::GradientType::axial;
    case GradientAttributes::GradientType::radial: return GradientSettings::GradientType::radial;
    case GradientAttributes::GradientType::conic: return GradientSettings::GradientType::conic;
    }
    return GradientSettings::GradientType::axial;
}

GradientAttributes::GradientType attributesType(GradientSettings::GradientType type)
{
    switch (type) {
    case GradientSettings::GradientType::axial: return GradientAttributes::GradientType::axial;
    case GradientSettings::GradientType::radial: return GradientAttributes::GradientType::radial;
    case GradientSettings::GradientType::conic: return GradientAttributes::GradientType::conic;
    }
    return GradientAttributes::GradientType::axial;
}

// -0 and 0 are equal, so they must hash alike.
std::size_t hashNumber(double value)
{
    return std::hash<double>{}(value == 0 ? 0.0 : value);
}

} // namespace

GradientSettings::GradientSettings(GradientType gradientType, std::uint64_t degrees, std::vector<RgbaColor> stopColors,
                                   std::vector<double> stopOffsets)
    : type(gradientType), angle(degrees), colors(std::move(stopColors)), offsets(std::move(stopOffsets))
{
}

GradientSettings::GradientSettings(const GradientAttributes& attributes)
    : type(settingsType(attributes.type)), angle(attributes.angle), offsets(attributes.offsets)
{
    colors.reserve(attributes.colors.size());
    for (const Color& color : attributes.colors) colors.push_back(color.rgba);
}

std::optional<GradientSettings::GradientType> GradientSettings::gradientType(QStringView name)
{
    if (name == u"axial") return GradientType::axial;
    if (name == u"radial") return GradientType::radial;
    if (name == u"conic") return GradientType::conic;
    return std::nullopt;
}

std::optional<GradientSettings::GradientType> GradientSettings::gradientType(int rawValue)
{
    // The upper bound is the raw value of conic, the last case, and has to grow with the
    // enumeration. Without the check a 3 would be cast to a type that has no name.
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<GradientType>(rawValue);
}

GradientAttributes GradientSettings::gradientAttributes() const
{
    GradientAttributes attributes;
    attributes.presetName = std::nullopt;
    attributes.type = attributesType(type);
    attributes.colors.reserve(colors.size());
    for (const RgbaColor& color : colors) attributes.colors.emplace_back(color);
    attributes.offsets = offsets;
    attributes.angle = angle;
    return attributes;
}

// A gradient holding a NaN offset is unequal even to itself, so comparing it with its own copy
// reports a change. Lists of different lengths are unequal too.
bool GradientSettings::operator==(const GradientSettings& other) const
{
    // Element-wise ==, so that -0 equals 0 and NaN equals nothing, in colours and offsets alike.
    return type == other.type && angle == other.angle && std::ranges::equal(colors, other.colors)
           && std::ranges::equal(offsets, other.offsets);
}

std::size_t GradientSettings::hashValue() const
{
    std::size_t seed = 0;
    wren::hashCombine(seed, static_cast<std::size_t>(type));
    wren::hashCombine(seed, std::hash<std::uint64_t>{}(angle));
    // The list lengths are hashed as well, to mark where the colours end. One colour (0, 0, 0, 1)
    // without offsets feeds in 1, 0, 0, 0, 1, 0; no colours with the offsets 0, 0, 0, 1 feed in 0,
    // 4, 0, 0, 0, 1. Without the lengths both would feed in the same numbers.
    wren::hashCombine(seed, colors.size());
    for (const RgbaColor& color : colors) {
        for (double component : {color.red, color.green, color.blue, color.alpha}) wren::hashCombine(seed, hashNumber(component));
    }
    wren::hashCombine(seed, offsets.size());
    for (double offset : offsets) wren::hashCombine(seed, hashNumber(offset));
    return seed;
}

std::shared_ptr<GradientSettingsObject> GradientSettingsObject::copy() const
{
    // The settings are copied by value, lists included, so editing the new object leaves this one
    // alone.
    return std::make_shared<GradientSettingsObject>(settings);
}

bool GradientSettingsObject::isEqual(const GradientSettingsObject* other) const
{
    return other != nullptr && settings == other->settings;
}

} // namespace corvane
