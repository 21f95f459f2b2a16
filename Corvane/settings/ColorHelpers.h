#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace corvane {

// The application's colours are RgbaColor values (components 0...1, exact), as the core keeps
// them; widgets convert to QColor at their edge.

// Colour from hex text, read as the core reads it (white space and one "#" dropped, six or eight
// digits as far as they are hexadecimal); any other length gives (0.3, 0.0, 0.3, 1.0).
RgbaColor colorFromHexText(QStringView text);
// "#RRGGBBAA", upper case; each component clamped to 0...1, times 255, truncated (the core's
// hexString wraps instead, as the stored model has always written it).
QString colorHexString(const RgbaColor& color);
// An opaque colour of three random bytes (the core's, CorvaneCore/imaging/ColorValues.h).
RgbaColor randomColor();

// The application's named colours: "Clear" first, then the sixteen basic colours, "Aqua" last.
class CorvaneColorList {
public:
    static CorvaneColorList makeDefault();

    const QString& name() const { return name_; } // "Corvane"
    const std::vector<std::pair<QString, RgbaColor>>& entries() const { return entries_; }
    std::optional<RgbaColor> color(QStringView key) const;

private:
    QString name_;
    std::vector<std::pair<QString, RgbaColor>> entries_;
};

} // namespace corvane
