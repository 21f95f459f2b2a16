#pragma once

#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"
#include "CorvaneCore/model/snapshot/ImageAttributes.h"
#include "CorvaneCore/model/snapshot/IntermediateAttributes.h"
#include "CorvaneCore/model/snapshot/LogoAttributes.h"
#include "CorvaneCore/model/snapshot/OverlayAttributes.h"
#include "CorvaneCore/model/snapshot/TextAttributes.h"
#include "CorvaneCore/model/theme/ThemeAttributes.h"
#include "CorvaneCore/model/values/Color.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The look of one snapshot: which decorations are drawn, the settings of its code text or
// image content, the code theme, the annotations and the requested and final sizes. The root of
// a JSON attributes text and of the snapshot part of a settings record.
struct SnapshotAttributes {
    bool drawBackground = false;
    bool drawIntermediate = false;
    bool drawLogo = false;
    bool drawOverlay = false;
    std::optional<Color> backgroundColor;
    BackgroundAttributes backgroundAttributes;
    LogoAttributes logoAttributes;
    IntermediateAttributes intermediateAttributes;
    TextAttributes textAttributes;
    ImageAttributes imageAttributes;
    OverlayAttributes overlayAttributes;
    std::optional<ThemeAttributes> themeAttributes;
    AnnotationsAttributes annotationsAttributes;
    std::optional<std::string> imageSize; // the size request, e.g. "w=1200,h=630"
    wren::Size finalSize;                 // written to JSON, never read from it

    // The largest logo the layout draws; only its height limits a logo.
    static constexpr wren::Size maximumLogoSize{500, 500};

    // Compact JSON text, or no value when the record cannot be written (a NaN, say).
    std::optional<std::string> jsonString() const;
    std::optional<std::string> prettyJSONString() const;
    // The record read from JSON text, or no value.
    static std::optional<SnapshotAttributes> fromJson(std::string_view text);

    // The explicit theme, else the built-in theme named by the text settings, else the default.
    ThemeAttributes resolvedThemeAttributes() const;
    // Whether the overlay has everything it needs to be drawn.
    bool hasOverlay() const;

    // Reads JSON text, or the file that a "file:" URL names.
    static std::expected<SnapshotAttributes, CorvaneErrors> load(std::string_view parameter);
    std::expected<std::string, CorvaneErrors> exportJSON() const;
};

DecodeStatus decodeValue(const Json& json, SnapshotAttributes& value);
Encoded encodeValue(const SnapshotAttributes& value);

} // namespace corvane
