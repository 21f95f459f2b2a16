#pragma once

#include "Corvane/scripting/GradientTextError.h"
#include "Corvane/scripting/StringCodable.h"
#include "Corvane/settings/GradientSettings.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <memory>

namespace corvane {

// The background gradient of the scripted settings in the settings string: one value text,
// "type,angle,[(colour,location),...]" (radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)]), or on
// reading also the name of a built-in gradient.
struct CRVGradientSettings {
    std::shared_ptr<GradientSettingsObject> gradientSettingsObject; // none writes nothing

    // One stop for each colour that has a location; locations in their shortest text.
    static QString text(const GradientSettings& gradient);
    // A built-in gradient by its exact name, else the gradient text parsed.
    static std::expected<GradientSettings, GradientTextError> read(QStringView text);
    // The gradient text. White space is skipped before each item but the type word's own end;
    // the angle is a whole number from 0 up, a location a decimal real read in single precision;
    // at least one stop; what follows the closing "]" is ignored.
    static std::expected<GradientSettings, GradientTextError> parse(QStringView text);

    void encode(StringEncoderImpl& encoder) const;
    static std::expected<CRVGradientSettings, GradientTextError> decode(StringDecoderImpl& decoder);
};

} // namespace corvane
