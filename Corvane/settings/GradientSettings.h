#pragma once

#include "CorvaneCore/model/snapshot/GradientAttributes.h"
#include "platform/graphics/RgbaColor.h"

#include <QMetaType>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// The application's own form of a background gradient, as the gradient editor edits it. The two
// stop lists are independent and may differ in length: readers pair them index by index up to
// the shorter one; the conversions pass both through unchanged, in their order.
struct GradientSettings {
    // The raw values are the tags of the editor's type pop-up.
    enum class GradientType { axial = 0, radial = 1, conic = 2 };

    GradientType type = GradientType::axial;
    std::uint64_t angle = 0; // degrees; the editor keeps it within 0...359
    std::vector<RgbaColor> colors;
    std::vector<double> offsets; // 0...1

    GradientSettings() = default;
    GradientSettings(GradientType type, std::uint64_t angle, std::vector<RgbaColor> colors, std::vector<double> offsets);
    // The core's gradient without its preset name.
    explicit GradientSettings(const GradientAttributes& attributes);

    // "axial", "radial" or "conic", exactly (case-sensitive, nothing trimmed); none otherwise.
    static std::optional<GradientType> gradientType(QStringView name);
    // The case of a raw value (0, 1, 2); none for any other value.
    static std::optional<GradientType> gradientType(int rawValue);

    // The core's gradient for this value, without a preset name.
    GradientAttributes gradientAttributes() const;

    // Equal when type, angle and both lists are equal, in order. Colours compare component by
    // component, offsets numerically (-0 equals 0, NaN equals nothing).
    bool operator==(const GradientSettings& other) const;
    // Equal values hash alike (-0 hashes like 0).
    std::size_t hashValue() const;
};

// One gradient where an object is needed: the settings object signals a change of gradient by
// storing another object, never by editing the one it holds.
class GradientSettingsObject {
public:
    GradientSettingsObject() = default; // the default settings
    explicit GradientSettingsObject(GradientSettings value) : settings(std::move(value)) {}

    GradientSettings settings;

    // A distinct object holding an equal value.
    std::shared_ptr<GradientSettingsObject> copy() const;
    // Whether the other is an object whose settings equal these; false for none.
    bool isEqual(const GradientSettingsObject* other) const;
    bool operator==(const GradientSettingsObject& other) const { return settings == other.settings; }
    std::size_t hash() const { return settings.hashValue(); }
};

} // namespace corvane

template <>
struct std::hash<corvane::GradientSettings> {
    std::size_t operator()(const corvane::GradientSettings& value) const noexcept { return value.hashValue(); }
};

template <>
struct std::hash<corvane::GradientSettingsObject> {
    std::size_t operator()(const corvane::GradientSettingsObject& value) const noexcept { return value.hash(); }
};

Q_DECLARE_METATYPE(std::shared_ptr<corvane::GradientSettingsObject>)
