#include "Corvane/scripting/CRVGradientSettings.h"

#include "Corvane/scripting/CRVColor.h"
#include "Corvane/scripting/StringCoding.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane {
namespace {

QString gradientTypeWord(GradientSettings::GradientType type)
{
    switch (type) {
    case GradientSettings::GradientType::axial: return QStringLiteral("axial");
    case GradientSettings::GradientType::radial: return QStringLiteral("radial");
    case GradientSettings::GradientType::conic: return QStringLiteral("conic");
    }
    return QStringLiteral("axial");
}

// Reads a gradient text item by item, skipping white space and line breaks before each.
class GradientScanner {
public:
    explicit GradientScanner(QStringView text) : text_(text) {}

    bool scan(QChar character)
    {
        skipWhiteSpace();
        if (at_ == text_.size() || text_[at_] != character) return false;
        ++at_;
        return true;
    }

    // The text up to the next stop character or the end, which must not be empty.
    std::optional<QStringView> scanUpTo(QChar stop)
    {
        skipWhiteSpace();
        auto end = text_.indexOf(stop, at_);
        if (end < 0) end = text_.size();
        if (end == at_) return std::nullopt;
        const auto scanned = text_.sliced(at_, end - at_);
        at_ = end;
        return scanned;
    }

    // An optional sign and digits. A negative angle (other than zero) or one beyond 64 bits is none.
    std::optional<std::uint64_t> scanAngle()
    {
        skipWhiteSpace();
        const auto start = at_;
        if (at_ < text_.size() && (text_[at_] == u'+' || text_[at_] == u'-')) ++at_;
        skipDigits();
        const auto decimal = readDecimalInteger(text_.sliced(start, at_ - start).toString());
        if (!decimal || (decimal->negative && decimal->magnitude != 0)) return std::nullopt;
        return decimal->magnitude;
    }

    // A decimal real: optional sign, digits with an optional point, an optional exponent.
    std::optional<float> scanLocation()
    {
        skipWhiteSpace();
        const auto start = at_;
        if (at_ < text_.size() && (text_[at_] == u'+' || text_[at_] == u'-')) ++at_;
        const auto mantissaStart = at_;
        skipDigits();
        if (at_ < text_.size() && text_[at_] == u'.') {
            ++at_;
            skipDigits();
        }
        if (at_ - mantissaStart == 0 || (at_ - mantissaStart == 1 && text_[mantissaStart] == u'.')) return std::nullopt;
        if (at_ < text_.size() && (text_[at_] == u'e' || text_[at_] == u'E')) {
            auto exponentEnd = at_ + 1;
            if (exponentEnd < text_.size() && (text_[exponentEnd] == u'+' || text_[exponentEnd] == u'-')) ++exponentEnd;
            const auto digitsStart = exponentEnd;
            while (exponentEnd < text_.size() && isDigit(text_[exponentEnd])) ++exponentEnd;
            if (exponentEnd > digitsStart) at_ = exponentEnd;
        }
        return readScalar<float>(text_.sliced(start, at_ - start).toString());
    }

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    void skipDigits()
    {
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
    }
    void skipWhiteSpace()
    {
        while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
    }

    QStringView text_;
    qsizetype at_ = 0;
};

} // namespace

namespace {

// The shortest text that reads back to the location: a location read from gradient text is a
// single-precision number, whose shortest single-precision text is also the shortest that reads
// back to it. Its double-precision text may be twice as long, and would grow the string value of a
// look each time it is set again.
QString locationText(double location)
{
    const auto single = static_cast<float>(location);
    return static_cast<double>(single) == location ? scalarText(single) : scalarText(location);
}

} // namespace

QString CRVGradientSettings::text(const GradientSettings& gradient)
{
    QString text = gradientTypeWord(gradient.type) + u',' + QString::number(gradient.angle) + QStringLiteral(",[");
    const auto stops = std::min(gradient.colors.size(), gradient.offsets.size());
    for (std::size_t i = 0; i < stops; ++i) {
        if (i > 0) text += u',';
        text += u'(' + CRVColor::colorText(gradient.colors[i]) + u',' + locationText(gradient.offsets[i]) + u')';
    }
    return text + u']';
}

std::expected<GradientSettings, GradientTextError> CRVGradientSettings::read(QStringView text)
{
    if (const auto builtIn = BuiltInGradientAttributes::lookup(text.toUtf8().toStdString()))
        return GradientSettings(*builtIn);
    return parse(text);
}

std::expected<GradientSettings, GradientTextError> CRVGradientSettings::parse(QStringView text)
{
    const auto malformed = std::unexpected(GradientTextError::malformedGradientSettings);
    GradientScanner scanner(text);
    const auto typeWord = scanner.scanUpTo(u',');
    const auto type = typeWord ? GradientSettings::gradientType(*typeWord) : std::nullopt;
    if (!type || !scanner.scan(u',')) return malformed;
    const auto angle = scanner.scanAngle();
    if (!angle || !scanner.scan(u',') || !scanner.scan(u'[')) return malformed;

    GradientSettings gradient(*type, *angle, {}, {});
    do {
        if (!scanner.scan(u'(')) return malformed;
        const auto colorText = scanner.scanUpTo(u',');
        if (!colorText || !scanner.scan(u',')) return malformed;
        const auto location = scanner.scanLocation();
        if (!location || !scanner.scan(u')')) return malformed;
        gradient.colors.push_back(CRVColor::readColor(*colorText));
        gradient.offsets.push_back(static_cast<double>(*location));
    } while (scanner.scan(u','));
    if (!scanner.scan(u']')) return malformed;
    return gradient;
}

void CRVGradientSettings::encode(StringEncoderImpl& encoder) const
{
    auto single = encoder.singleValueContainer();
    if (gradientSettingsObject) single.encode(text(gradientSettingsObject->settings));
}

std::expected<CRVGradientSettings, GradientTextError> CRVGradientSettings::decode(StringDecoderImpl& decoder)
{
    // A text read never fails: a missing one is empty, and so malformed.
    const QString stored = decoder.singleValueContainer().decode<QString>().value_or(QString());
    auto gradient = read(stored);
    if (!gradient) return std::unexpected(gradient.error());
    return CRVGradientSettings{std::make_shared<GradientSettingsObject>(std::move(*gradient))};
}

} // namespace corvane
