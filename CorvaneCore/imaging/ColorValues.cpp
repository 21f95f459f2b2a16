/*
 * Makes colours from short or full hex text, packed integers, random bytes or other colours.
 * parseHex expands the short forms and then goes through colorFromInteger, so text and integers
 * are unpacked alike.
 */
#include "CorvaneCore/imaging/ColorValues.h"

#include "CorvaneCore/imaging/HexScanner.h"
#include "CorvaneCore/imaging/PerceivedCharacters.h"

#include <QRandomGenerator>
#include <QString>

namespace corvane {
namespace {

double byteAt(std::uint32_t number, int shift) { return static_cast<double>((number >> shift) & 0xFF) / 255.0; }

} // namespace

std::optional<RgbaColor> parseHex(std::string_view text)
{
    QString hex = bareHexText(text);
    const std::vector<QString> characters = perceivedCharacters(hex);
    const std::size_t length = characters.size();
    if (length != 3 && length != 4 && length != 6 && length != 8) return std::nullopt;
    if (length <= 4) {
        hex.clear();
        for (const QString& character : characters) hex += character + character;
    }
    // length is still the count before doubling, so 4 as well as 8 means the text has alpha:
    // "F0A8" becomes "FF00AA88", with alpha 0x88.
    return colorFromInteger(scanHex(hex), length == 4 || length == 8);
}

RgbaColor colorFromInteger(std::uint32_t lowBits, bool withAlpha)
{
    // Alpha sits in the lowest byte, which moves red up to bit 24: 0xFF880080 gives red 255/255,
    // green 136/255, blue 0 and alpha 128/255.
    if (withAlpha) return {byteAt(lowBits, 24), byteAt(lowBits, 16), byteAt(lowBits, 8), byteAt(lowBits, 0)};
    return {byteAt(lowBits, 16), byteAt(lowBits, 8), byteAt(lowBits, 0), 1.0};
}

RgbaColor randomColor()
{
    QRandomGenerator* random = QRandomGenerator::system();
    // bounded(256) excludes its limit, so the bytes run 0...255 and both 0.0 and 1.0 can occur.
    const auto randomByte = [random] { return static_cast<double>(random->bounded(256)) / 255.0; };
    const double red = randomByte();
    const double green = randomByte();
    const double blue = randomByte();
    return {red, green, blue, 1.0};
}

RgbaColor interpolate(const RgbaColor& from, const RgbaColor& to, double fraction)
{
    const auto between = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return {between(from.red, to.red), between(from.green, to.green), between(from.blue, to.blue),
            between(from.alpha, to.alpha)};
}

RgbaColor withAlpha(const RgbaColor& color, double alpha)
{
    RgbaColor result = color;
    result.alpha = alpha;
    return result;
}

} // namespace corvane
